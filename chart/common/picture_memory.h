#pragma once
// The one allocation of both controls' pictures and its one rule for a
// picture that finds no room: the out-of-memory error naming the size, and
// never a null image in its place, so that a caller that takes the new
// picture only on success keeps the old one.

#include <QImage>

namespace chart {

// A width x height picture in Format_RGB32 (both > 0), its pixels
// uninitialised, in memory of its own placed for fast drawing and copying.
QImage NewPicture(int width, int height);

// A picture of its own with the same size as image, for writing where image
// may be shared with a copy handed out (Qt's own detach leaves a null image
// when it finds no memory). keepPixels copies the pixels over.
QImage OwnPicture(const QImage& image, bool keepPixels);

// Copies the pixels of a rectangle (inside both) from one picture to
// another of the same format, or of the whole picture of the same size: how
// a kept background is put back.
void CopyPixels(const QImage& from, QImage& to, int left, int top, int width, int height);
void CopyPicture(const QImage& from, QImage& to);

} // namespace chart
