/*
 * Builds a complete update scenario in a temporary folder: an installed program, its settings, a
 * release with signed installers, and a running UpdateService that offers them. One key pair ties
 * it together, as TestSigner signs the installers and its public key is written where settings()
 * points. The constructor creates the folders before any file, and the service starts last, once
 * the release is in place.
 */
#include "testsupport_updater.h"

#include "IniFile.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

struct TestSigner::Key
{
    // Owned here and freed by the destructor; EVP_PKEY_free() accepts null, so a failed key
    // generation needs no special case.
    EVP_PKEY *pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

TestSigner::TestSigner() : m_key(std::make_unique<Key>())
{
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

// Defaulted here and not in the header, because unique_ptr needs the complete Key to delete it.
TestSigner::~TestSigner() = default;

QByteArray TestSigner::publicKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, m_key->pkey);
    char *data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied before BIO_free().
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, static_cast<int>(n));
    BIO_free(bio);
    return pem;
}

// Returns an empty array if a step fails. The first DigestSignFinal, with a null buffer, gives the
// largest possible size; the second writes the signature and its real length. ECDSA signatures
// vary, so 72 reserved bytes may shrink to 70 or 71.
QByteArray TestSigner::sign(const QByteArray &data) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    size_t length = 0;
    QByteArray signature;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, m_key->pkey) == 1 &&
        EVP_DigestSignUpdate(ctx, data.constData(), static_cast<size_t>(data.size())) == 1 &&
        EVP_DigestSignFinal(ctx, nullptr, &length) == 1) {
        signature.resize(static_cast<int>(length));
        if (EVP_DigestSignFinal(ctx, reinterpret_cast<unsigned char *>(signature.data()), &length) == 1)
            signature.resize(static_cast<int>(length));
        else
            signature.clear();
    }
    EVP_MD_CTX_free(ctx);
    return signature;
}

QByteArray releaseDescription(const QString &version)
{
    // ${BASE_URL} stays in the text as a placeholder, since nothing here replaces it.
    return "[LocalInstall]\r\nSize=1\r\nInstall=${BASE_URL}/updates/KsSetup.exe\r\n"
           "[NetworkInstall]\r\nSize=2\r\nInstall=${BASE_URL}/updates/KsSetupNetwork.exe\r\n"
           "[KsUpdate]\r\nVersion=" +
           version.toUtf8() + "\r\nReadMe=${BASE_URL}/updates/ZephSoftwareReleaseReadme.txt\r\n";
}

UpdaterFixture::UpdaterFixture()
{
    if (!m_dir.isValid())
        return;
    // Two of the names contain a space, so paths with spaces are covered as well.
    for (const char *sub : {"common", "personal", "temp", "config", "updater", "program files/myKornstat",
                            "release", "down load"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    // The updater runs from a folder of its own, apart from the benchmark program's.
    m_dir.setProgramDir(m_dir.filePath(QStringLiteral("updater")));

    setInstalledVersion(QStringLiteral("1.0.0.0"));
    // Only "common" exists so far, so the folder for the settings file is added.
    QDir().mkpath(QFileInfo(settingsFile()).path());
    writeSetting(QStringLiteral("Main"), QStringLiteral("ProgramLocation"), programFolder());
    writeSetting(QStringLiteral("myKornstat User"), QStringLiteral("Name"), QStringLiteral("Ann Smith"));
    writeSetting(QStringLiteral("myKornstat User"), QStringLiteral("Organization"),
                 QStringLiteral("Smith Farms"));
    writeSetting(QStringLiteral("myKornstat User"), QStringLiteral("SerialNumber"),
                 QStringLiteral("KS-1234"));
    writeFile(updaterFolder() + QLatin1String(UpdaterSettings::kPublicKeyFileName), m_signer.publicKeyPem());

    // The payload records how it was started, so a real start can be checked.
    m_localPayload = "#!/bin/sh\n{ echo \"ARGC=$#\"; for a; do echo \"ARG=$a\"; done; } > \"$(dirname "
                     "\"$0\")/launched.txt\"\n";
    // The installers carry the release's version marker, past the end of
    // what the shell reads.
    const QByteArray marker =
        QByteArray("exit 0\n\0KORNSTAT-VERSION=2.0.0.0", 32) + QByteArray(1, '\0') + "\n";
    // The count of 32 keeps the NUL inside the marker: 7 + 1 + 17 + 7 bytes. A version of another
    // length needs another count.
    m_localPayload += marker + QByteArray(200000, '#') + "\n";
    m_networkPayload = "#!/bin/sh\n# network installer\n" + marker + QByteArray(100000, '#') + "\n";
    setReleaseVersion(QStringLiteral("2.0.0.0"));
    putReleaseFile(QStringLiteral("ZephSoftwareReleaseReadme.txt"),
                   "\xEF\xBB\xBFWhat is new in 2.0\r\n- faster\r\n");
    putReleaseFile(QStringLiteral("KsSetup.exe"), m_localPayload, true);
    putReleaseFile(QStringLiteral("KsSetupNetwork.exe"), m_networkPayload, true);

    UpdateService::Options options;
    options.releaseDir = releaseFolder();
    options.keepAliveSeconds = 0;
    options.blockBytes = 16 * 1024;
    m_service = std::make_unique<UpdateService>(options);
    // Stays the last step, as settings() takes its endpoints from the started service.
    m_valid = m_service->start();
}

UpdaterFixture::~UpdaterFixture()
{
    // The pointer is null if the constructor returned early. Stopping here comes before any member
    // is destroyed.
    if (m_service)
        m_service->stop();
}

QString UpdaterFixture::programFolder() const
{
    // Ends in a slash so names can be appended directly; releaseFolder() does not, and its callers
    // add one.
    return m_dir.filePath(QStringLiteral("program files/myKornstat")) + QLatin1Char('/');
}

QString UpdaterFixture::updaterFolder() const
{
    return m_dir.filePath(QStringLiteral("updater")) + QLatin1Char('/');
}

QString UpdaterFixture::downloadFolder() const
{
    return m_dir.filePath(QStringLiteral("down load")) + QLatin1Char('/');
}

QString UpdaterFixture::releaseFolder() const
{
    return m_dir.filePath(QStringLiteral("release"));
}

QString UpdaterFixture::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("common/myKornstat/myKornstat.INI"));
}

// Needs a valid fixture, since it dereferences the service. Both endpoints lead to the same local
// service.
UpdaterSettings UpdaterFixture::settings() const
{
    UpdaterSettings s = UpdaterSettings::defaults();
    s.productionEndpoint = QUrl(m_service->soapUrl());
    s.testEndpoint = QUrl(m_service->soapUrl());
    s.updatePageUrl = QStringLiteral("https://www.example.com/update");
    s.publicKeyPath = updaterFolder() + QLatin1String(UpdaterSettings::kPublicKeyFileName);
    s.downloadFolder = downloadFolder();
    s.soapTimeoutMs = 10000;
    s.downloadTimeoutMs = 10000;
    return s;
}

void UpdaterFixture::putReleaseFile(const QString &name, const QByteArray &bytes, bool sign)
{
    writeFile(releaseFolder() + QLatin1Char('/') + name, bytes);
    if (sign)
        writeFile(releaseFolder() + QLatin1Char('/') + name + QStringLiteral(".sig"), m_signer.sign(bytes));
}

// Rewrites only the description; the markers inside the installers stay at 2.0.0.0.
void UpdaterFixture::setReleaseVersion(const QString &version)
{
    putReleaseFile(QStringLiteral("ZephSoftwareUpdateInfo.ini"), releaseDescription(version));
}

void UpdaterFixture::setInstalledVersion(const QString &version)
{
    // The literal is split because E would be read as a further hex digit.
    QByteArray exe = "\x7f"
                     "ELF fake program\n";
    // An empty version leaves the marker out. Otherwise a NUL on either side sets it off from the
    // bytes around it.
    if (!version.isEmpty())
        exe += QByteArray("\0KORNSTAT-VERSION=", 18) + version.toLatin1() + QByteArray(1, '\0');
    exe += "more bytes";
    writeFile(programFolder() + QStringLiteral("myKornstat"), exe);
}

void UpdaterFixture::writeSetting(const QString &section, const QString &key, const QString &value)
{
    IniFile(settingsFile()).writeString(section, key, value);
}

void UpdaterFixture::writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly replaces an existing file but creates no folder.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
