/*
 * Stores a text asset's contents and gives the virtual hooks that derived classes override.
 */
#include "Runtime/Objects/BaseClasses/TextAsset.h"

#include "Core/Serialize/TransferKinds.h"

TextAsset::TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

TextAsset::~TextAsset() = default;

bool TextAsset::SetScriptText(const std::string& text)
{
    m_Script = text;
    return true;
}

void TextAsset::SetScript(const std::string& text)
{
    // The call is virtual, so a derived SetScriptText also takes effect through SetScript.
    SetScriptText(text);
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string empty;
    return empty;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
VELKO_IMPLEMENT_CLASS(TextAsset)
