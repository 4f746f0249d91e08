#pragma once
// The style a single-line field is drawn with: the application's own, except
// that the field's panel (its base and its antialiased rounded frame) is put
// down from a picture kept for its look. The style strokes the frame's
// rounded outline at every repaint, and a field repaints whole whenever its
// text changes: with every window open that outline was the largest part of
// what one recalculation's repaint cost.
//
// A kept picture holds the panel drawn over the colour the field stands on,
// so putting it down gives the very pixels the style's own drawing gives. It
// is used only where that colour is known: the field lies on a plain
// container that fills its background with one opaque colour, no widget
// beneath it overlaps it, and the painter goes straight to a picture at a
// whole-pixel offset. Anywhere else the style draws the panel itself.

class QStyle;

namespace toolkit {

// The style to give a single-line field, or nullptr where the application's
// style is one whose panels are not kept (only the Fusion style's are known
// to depend on nothing but what the kept picture is keyed by).
QStyle* fieldStyle();

// The property, set true, by which a container says that it paints nothing
// but the fill of its background (a form's client area): the only ground a
// kept panel is put down on.
inline constexpr char kPlainGround[] = "velmoraPlainGround";

} // namespace toolkit
