#pragma once
/// @file
/// A picture object: what a control's Image property hands out.

#include <cstdint>
#include <string>

#include "automation/type_description.h"
#include "automation/unknown.h"

namespace automation {

/// The picture interface.
extern const Guid IID_IPictureDisp;

/// A picture a control hands out (Image): its size in pixels, its pixels as
/// 0x00BBGGRR and writing it as a PNG file; dual, so also called by DISPID.
/// The picture is a copy: later drawing of the control does not change it.
class IPictureDisp : public IDispatch {
public:
    virtual HRESULT get_Width(std::int32_t* pixels) = 0;   ///< DISPID 1
    virtual HRESULT get_Height(std::int32_t* pixels) = 0;  ///< DISPID 2
    /// The colour (0x00BBGGRR) of one pixel; out of range outside the picture.
    virtual HRESULT Pixel(std::int32_t x, std::int32_t y, std::int32_t* colour) = 0;  ///< DISPID 3
    /// Writes the picture as a PNG file.
    virtual HRESULT SaveAsFile(const std::string& path) = 0;  ///< DISPID 4

protected:
    ~IPictureDisp() = default;
};

/// Its description, for implementations' Invoke.
extern const InterfaceDescription kPictureDispDescription;

} // namespace automation
