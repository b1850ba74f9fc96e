/*
 * Builds the path of an options file in the personal folder and writes or reads its keys as texts.
 * The save and load templates move these texts from and to struct members; load pairs them by
 * position, so readKeys must return one text per key in the order given.
 */
#include "OptionMemory.h"

#include "IniFile.h"
#include "Paths.h"
#include "myKornstatProgramVars.h"

namespace OptionMemory {

QString personalPath(const QString &fileName)
{
    // The program's own folder among the user's documents.
    const QString personal = myKornstatProgramVars && myKornstatProgramVars->Settings()
                                 ? myKornstatProgramVars->Settings()->PersonalDir()
                                 : Paths::personalDir() + QStringLiteral("myKornstat/");
    return Paths::withTrailingSlash(personal) + fileName;
}

bool writeKeys(const QString &path, std::span<const std::pair<const char *, QString>> values)
{
    IniFile ini(path);
    const QString section = QString::fromLatin1(kSection);
    bool ok = true;
    // The write stands before ok, so a failed key does not stop the later ones from being tried.
    for (const auto &[key, value] : values)
        ok = ini.writeString(section, QString::fromLatin1(key), value) && ok;
    return ok;
}

std::optional<QList<QString>>
readKeys(const QString &path, std::span<const std::pair<const char *, const char *>> keys, FirstKey first)
{
    const IniFile ini(path);
    const QString section = QString::fromLatin1(kSection);
    if (keys.empty() || (first == FirstKey::Required &&
                         ini.readString(section, QString::fromLatin1(keys.front().first)).isEmpty()))
        return std::nullopt;
    QList<QString> out;
    for (const auto &[key, missing] : keys) {
        const QString name = QString::fromLatin1(key);
        // A key stored with empty text reads as empty; the missing text is used only when the key
        // is absent.
        out << (ini.valueExists(section, name) ? ini.readString(section, name)
                                               : QString::fromLatin1(missing));
    }
    return out;
}

} // namespace OptionMemory
