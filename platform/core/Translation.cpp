#include "Translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace {

// The one translator of the process; the module owns it so it lives exactly
// as long as it is installed.
std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

namespace Translation {

bool load(const QString &qmFile)
{
    if (!QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(qmFile))
        return false;
    unload();
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    installed() = std::move(translator);
    return true;
}

void unload()
{
    std::unique_ptr<QTranslator> &current = installed();
    if (current && QCoreApplication::instance())
        QCoreApplication::removeTranslator(current.get());
    current.reset();
}

} // namespace Translation
