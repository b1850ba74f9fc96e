#pragma once

#include <QString>

// How the update service answers GetSoftwareUpdateInfo. Kept apart from the
// HTTP side so that the rule can be read and tested on its own.
namespace UpdateDecision {

inline constexpr char kSoftwareName[] = "myKornstat";

struct Answer
{
    bool result = false;  // the service could determine a status
    int status = 0;       // 1 newer release, 0 current, -1 cannot verify
    QString updateIniUrl; // the description's address when status is 1
};

// softwareName must be ours (any case) and the release folder must carry a
// valid version, else result is false. A FileVersion that is not a version
// text gives status -1; a release version above FileVersion (part by part)
// gives status 1 with descriptionUrl; anything else status 0.
Answer decide(const QString &softwareName, const QString &fileVersion, const QString &releaseVersion,
              const QString &descriptionUrl);

} // namespace UpdateDecision
