#pragma once

#include <string>

#include "Runtime/Objects/BaseClasses/NamedObject.h"

// A block of text or arbitrary bytes loaded with the project. Script assets
// and shaders derive from it and keep their source in the same field.
class TextAsset : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(TextAsset, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(TextAsset)

    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TextAsset() override;

    // Any byte values, zero bytes included.
    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }

    // Copies the text into the asset; always succeeds.
    virtual bool SetScriptText(const std::string& text);
    // Classes that derive behaviour from their text (shaders) re-read it here.
    virtual void SetScript(const std::string& text);
    // Empty for a plain text asset; script assets answer their class's name.
    virtual const std::string& GetScriptClassName() const;

protected:
    std::string m_Script;
    std::string m_PathName;
};

VELKO_DECLARE_CLASS_CALLBACKS(TextAsset)

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Script, "m_Script", kMetaFlag0x4000000 | kMetaFlag0x1);
        transfer.Transfer(m_PathName, "m_PathName", kMetaFlag0x1);
    }
}
