#include "automation/picture.h"

#include "automation/dispatch.h"

namespace automation {

const InterfaceDescription kPictureDispDescription{
    "IPictureDisp",
    IID_IPictureDisp,
    IFACE_DUAL,
    {
        {"Width", 1, MemberKind::PropertyGet, {}, VarType::I4, thunk<&IPictureDisp::get_Width>()},
        {"Height", 2, MemberKind::PropertyGet, {}, VarType::I4, thunk<&IPictureDisp::get_Height>()},
        {"Pixel", 3, MemberKind::Method, {{"x", VarType::I4}, {"y", VarType::I4}}, VarType::I4,
         thunk<&IPictureDisp::Pixel>()},
        {"SaveAsFile", 4, MemberKind::Method, {{"Path", VarType::BStr}}, VarType::Empty,
         thunk<&IPictureDisp::SaveAsFile>()},
    },
};

} // namespace automation
