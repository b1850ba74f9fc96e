#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <utility>
#include <vector>

// The option windows' memory of the last choices: one INI file per window
// in the personal folder (myKornstatFopts.ini, myKornstatCopts.ini, ...),
// section FARM, every value as the text the request carries. Comma lists
// stay plain text, which is why this is an IniFile and not QSettings.
// Written on every run, never on cancel.
namespace OptionMemory {

inline constexpr char kSection[] = "FARM";

// fileName in the program settings' personal folder.
QString personalPath(const QString &fileName);

// A key, the member of Values that holds it and what a file without the key
// reads as, in the order the file is written.
template <class Values> struct Key
{
    const char *name;
    QString Values::*member;
    const char *missing = "";
};

// How a file without its first key (or with it empty) reads.
enum class FirstKey { Required, Optional };

// Writes every key; false when the file could not be written.
bool writeKeys(const QString &path, std::span<const std::pair<const char *, QString>> values);
// The value of every key (its missing text when the file lacks it);
// nothing when the first key is required and missing or empty, whatever
// else the file holds.
std::optional<QList<QString>>
readKeys(const QString &path, std::span<const std::pair<const char *, const char *>> keys, FirstKey first);

template <class Values> bool save(const QString &path, std::span<const Key<Values>> keys, const Values &v)
{
    std::vector<std::pair<const char *, QString>> values;
    for (const Key<Values> &key : keys)
        values.emplace_back(key.name, v.*key.member);
    return writeKeys(path, values);
}

template <class Values>
std::optional<Values> load(const QString &path, std::span<const Key<Values>> keys,
                           FirstKey first = FirstKey::Required)
{
    std::vector<std::pair<const char *, const char *>> names;
    for (const Key<Values> &key : keys)
        names.emplace_back(key.name, key.missing);
    const std::optional<QList<QString>> texts = readKeys(path, names, first);
    if (!texts)
        return std::nullopt;
    Values v;
    for (size_t i = 0; i < keys.size(); ++i)
        v.*(keys[i].member) = texts->at(qsizetype(i));
    return v;
}

} // namespace OptionMemory
