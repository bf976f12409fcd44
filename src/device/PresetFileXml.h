#pragma once

/** The XML names of a preset file ("*.qm7"): its root, a parameter's element and that element's
    attributes. The editor's document writes and reads them; the factory preset builder reads them. */
namespace PresetFileXml
{
constexpr const char* kRootTag = "QM-Seven";
constexpr const char* kParamTag = "param";
constexpr const char* kNameAttribute = "name";
constexpr const char* kIdAttribute = "pid";
constexpr const char* kFlagsAttribute = "flags";
constexpr const char* kTextAttribute = "valstr";
constexpr const char* kValueAttribute = "val";
} // namespace PresetFileXml
