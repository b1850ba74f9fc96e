/*
 * Ranks a client's version against the release through a chain of early returns, each handing back
 * the Answer as filled in so far.
 */
#include "UpdateDecision.h"

#include "VersionInfo.h"

namespace UpdateDecision {

Answer decide(const QString &softwareName, const QString &fileVersion, const QString &releaseVersion,
              const QString &descriptionUrl)
{
    Answer a;
    if (softwareName.trimmed().compare(QLatin1String(kSoftwareName), Qt::CaseInsensitive) != 0)
        return a;
    const Version release = Version::parse(releaseVersion);
    if (!release.isValid())
        return a;
    // Set before FileVersion is parsed, so status -1 still goes out as a determined answer.
    a.result = true;
    const Version installed = Version::parse(fileVersion);
    if (!installed.isValid()) {
        a.status = -1;
        return a;
    }
    if (Version::compare(release, installed) > 0) {
        a.status = 1;
        a.updateIniUrl = descriptionUrl;
    }
    return a;
}

} // namespace UpdateDecision
