#pragma once

#include "TestFolders.h"
#include "UpdateService.h"
#include "UpdaterSettings.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A publisher key pair made at test time (EC P-256); the private key never
// leaves memory.
class TestSigner
{
public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner &) = delete;
    TestSigner &operator=(const TestSigner &) = delete;

    QByteArray publicKeyPem() const;
    // DER signature over SHA-256 of data, as `openssl dgst -sha256 -sign` makes it.
    QByteArray sign(const QByteArray &data) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

// Everything an updater run needs, inside one temporary folder:
//  - the folders moved there through the ZEPH_* variables and XDG_CONFIG_HOME;
//  - the installed benchmark program "<root>/program files/myKornstat/myKornstat"
//    carrying version 1.0.0.0, recorded in myKornstat.INI as ProgramLocation;
//  - a release folder (version 2.0.0.0) served by an update service on a free
//    loopback port, with signed installers for both installation kinds;
//  - the publisher's public key, and a download folder whose name holds a blank.
class UpdaterFixture
{
public:
    UpdaterFixture();
    ~UpdaterFixture();

    bool isValid() const { return m_valid; }

    QString root() const { return m_dir.path(); }
    QString programFolder() const;  // the benchmark program's, with '/'
    QString updaterFolder() const;  // the updater's own (ZEPH_PROGRAM_DIR)
    QString downloadFolder() const; // with '/', holds a blank
    QString releaseFolder() const;
    QString settingsFile() const; // the shared myKornstat.INI

    UpdateService &service() { return *m_service; }
    const TestSigner &signer() const { return m_signer; }
    // Points both endpoints at the service, the key and the download folder.
    UpdaterSettings settings() const;

    QByteArray localPayload() const { return m_localPayload; }
    QByteArray networkPayload() const { return m_networkPayload; }

    // Writes a release file; with sign also name + ".sig" signed by signer.
    void putReleaseFile(const QString &name, const QByteArray &bytes, bool sign = false);
    void setReleaseVersion(const QString &version);
    void setInstalledVersion(const QString &version); // empty: no marker at all
    void writeSetting(const QString &section, const QString &key, const QString &value);
    void writeFile(const QString &path, const QByteArray &bytes);

private:
    TestFolders m_dir;
    TestSigner m_signer;
    std::unique_ptr<UpdateService> m_service;
    QByteArray m_localPayload;
    QByteArray m_networkPayload;
    bool m_valid = false;
};

// The description text served from the release folder.
QByteArray releaseDescription(const QString &version);
