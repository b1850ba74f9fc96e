#pragma once

#include "FarmFileBuilder.h"
#include "FarmFileSession.h"
#include "MasterListBuilder.h"
#include "dmMSTFileClient.h"
#include "dmTlHdbServer.h"
#include "dmTlMSTFileServer.h"

#include <QString>

#include <functional>
#include <memory>

// The common ground of the farm report tests: the master lists loaded and
// the demo farm open. Header only, so that the service tests next door share it.
class FarmRunFixture
{
public:
    // Writes the master lists and the demo farm into dir (where the test
    // moved its folders) and opens both; patchFarm may change the farm file
    // before it is opened.
    bool setUp(const QString &dir, QString *error,
               const std::function<bool(const QString &farmFile)> &patchFarm = {})
    {
        const QString masterFile = MasterListBuilder::write(dir, error);
        if (masterFile.isEmpty())
            return false;
        m_masterServer = std::make_shared<TdmTlMSTFileServer>();
        const QString jet = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
        if (!m_masterServer->OpenConnection(masterFile, jet, true)) {
            *error = QStringLiteral("the master lists did not open");
            return false;
        }
        m_master = std::make_unique<TdmMSTFileClient>(nullptr, m_masterServer.get(), m_masterServer);
        if (!m_master->LoadData(QString())) {
            *error = m_master->LoadDataErrMsg();
            return false;
        }
        m_farmFile = FarmFileBuilder::writeDemoFarm(dir, error);
        if (m_farmFile.isEmpty() || (patchFarm && !patchFarm(m_farmFile)))
            return false;
        registerTlHdbServer();
        if (m_farm.open(m_farmFile, QStringLiteral("demo"), jet, 0) != FarmFileSession::OpenResult::Opened) {
            *error = m_farm.lastError();
            return false;
        }
        return true;
    }

    TdmMSTFileClient *masterLists() const { return m_master.get(); }
    TdmHdbClient *history() const { return m_farm.historyClient(); }
    FarmFileSession &farm() { return m_farm; }
    const QString &farmFile() const { return m_farmFile; }
    QString masterFile(const QString &dir) const
    {
        return dir + QLatin1Char('/') + MasterListBuilder::fileName();
    }

private:
    std::shared_ptr<TdmTlMSTFileServer> m_masterServer;
    std::unique_ptr<TdmMSTFileClient> m_master;
    FarmFileSession m_farm;
    QString m_farmFile;
};
