#pragma once
// A picture object over a copy of the control's drawing surface: what the
// Image property hands out.

#include <QImage>

#include "automation/picture.h"
#include "chart/common/dual_object.h"

namespace chart {

class Picture final : public DualObject<Picture, automation::IPictureDisp> {
public:
    static constexpr const automation::Guid& kIid = automation::IID_IPictureDisp;
    static const automation::InterfaceDescription& Description() { return automation::kPictureDispDescription; }

    // errorSource is the owner's: a picture reports its faults as the control
    // that handed it out.
    Picture(QImage image, const char* errorSource) : m_image(std::move(image)), m_errorSource(errorSource) {}

    automation::HRESULT get_Width(std::int32_t* pixels) override;
    automation::HRESULT get_Height(std::int32_t* pixels) override;
    automation::HRESULT Pixel(std::int32_t x, std::int32_t y, std::int32_t* colour) override;
    automation::HRESULT SaveAsFile(const std::string& path) override;

private:
    friend class DualObject<Picture, automation::IPictureDisp>;
    ~Picture() = default;

    QImage m_image;
    const char* m_errorSource;
};

} // namespace chart
