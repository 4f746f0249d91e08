#include "chart/common/picture.h"

#include <QString>

#include "automation/hresult.h"
#include "runtime/automation_types.h"
#include "runtime/error.h"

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
        if (!m_image.save(QString::fromStdString(path), "PNG"))
            runtime::raise(runtime::ErrorKind::InvalidArgument, "the picture cannot be written to " + path);
    });
}

} // namespace chart
