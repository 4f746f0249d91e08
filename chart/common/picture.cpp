#include "chart/common/picture.h"

#include <QBuffer>
#include <QByteArray>

#include <filesystem>
#include <string_view>

#include "automation/hresult.h"
#include "runtime/automation_types.h"
#include "runtime/error.h"
#include "runtime/file_writing.h"

namespace chart {

automation::HRESULT Picture::get_Width(std::int32_t* pixels)
{
    return automation::callBoundary(m_errorSource, [&] { *pixels = m_image.width(); });
}

automation::HRESULT Picture::get_Height(std::int32_t* pixels)
{
    return automation::callBoundary(m_errorSource, [&] { *pixels = m_image.height(); });
}

automation::HRESULT Picture::Pixel(std::int32_t x, std::int32_t y, std::int32_t* colour)
{
    return automation::callBoundary(m_errorSource, [&] {
        if (!m_image.valid(x, y))
            runtime::raise(runtime::ErrorKind::OutOfRange,
                           "pixel " + std::to_string(x) + ", " + std::to_string(y) + " is outside the picture");
        const QRgb pixel = m_image.pixel(x, y);
        *colour = runtime::rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
    });
}

automation::HRESULT Picture::SaveAsFile(const std::string& path)
{
    return automation::callBoundary(m_errorSource, [&] {
        if (m_image.isNull())
            runtime::raise(runtime::ErrorKind::InvalidArgument, "the picture is empty: the control has no size yet");
        // Encoded first and written whole, so that a failed write never
        // leaves a half file or reports success with nothing written.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !m_image.save(&buffer, "PNG"))
            runtime::raise(runtime::ErrorKind::OutOfMemory, "the picture cannot be encoded as PNG");
        runtime::writeFileAtomically(std::filesystem::path(path),
                                     std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    });
}

} // namespace chart
