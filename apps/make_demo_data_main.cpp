#include "DemoProgramFolder.h"
#include "FarmFileBuilder.h"
#include "IniFile.h"
#include "MasterListBuilder.h"
#include "MruList.h"
#include "OptionsDbBuilder.h"
#include "SetupDbBuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

// make-demo-data: writes the folders of a demo run of myKornstat into one
// folder, so that the demo touches nothing in the user's home:
//   <folder>/program    what an installed program folder holds: myKornstat and
//                       KsSoftwareUpdt (links to the built programs), master
//                       lists, setup database, options database, spelling files
//   <folder>/common     the common data folder with myKornstat/myKornstat.INI
//                       (the benchmark service's addresses)
//   <folder>/personal   the personal folder; the demo farm file lies in its
//                       Tillora data folder (personal/Tillora)
//   <folder>/temp, <folder>/config   temporary files, the user's own settings
//                       (the demo farm heads the recently-used list)
// The demo farm's full name is printed on stdout.
namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool fail(const QString &what, const QString &error)
{
    err() << "make-demo-data: " << what << ": " << error << Qt::endl;
    return false;
}

// The Tillora side checks that its spelling files are installed; the demo
// needs no real dictionary, only files the spelling engine accepts.
bool writeSpellingFiles(const QString &programDir)
{
    const struct
    {
        const char *name;
        const char *content;
    } files[] = {{"en_US.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n"},
                 {"en_US.dic", "1\nfarm\n"}};
    for (const auto &file : files) {
        QFile out(QDir(programDir).filePath(QLatin1String(file.name)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file.content) < 0)
            return fail(out.fileName(), out.errorString());
    }
    return true;
}

bool makeDemo(const QString &root, const QString &programsDir, int servicePort, QString &farmFile)
{
    const QDir dir(root);
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString common = dir.filePath(QStringLiteral("common"));
    const QString personal = dir.filePath(QStringLiteral("personal"));
    const QString dataDir = QDir(personal).filePath(QStringLiteral("Tillora"));
    const QString kornstatCommon = QDir(common).filePath(QStringLiteral("myKornstat"));
    for (const QString &sub :
         {program, common, personal, dataDir, kornstatCommon, dir.filePath(QStringLiteral("temp")),
          dir.filePath(QStringLiteral("config"))}) {
        if (!QDir().mkpath(sub))
            return fail(sub, QStringLiteral("cannot create the folder"));
    }

    QString error;
    if (MasterListBuilder::write(program, &error).isEmpty())
        return fail(MasterListBuilder::fileName(), error);
    if (SetupDbBuilder::write(program, &error).isEmpty())
        return fail(SetupDbBuilder::fileName(), error);
    if (OptionsDbBuilder::write(program, &error).isEmpty())
        return fail(OptionsDbBuilder::fileName(), error);
    if (!writeSpellingFiles(program))
        return false;
    if (!DemoProgramFolder::linkPrograms(programsDir, program, &error))
        return fail(QStringLiteral("programs"), error);

    IniFile ini(QDir(kornstatCommon).filePath(QStringLiteral("myKornstat.INI")));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(servicePort);
    if (!ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                         base + QStringLiteral("mykornstatisapi.dll/soap/ISOAPdmMain")) ||
        !ini.writeString(QStringLiteral("KORNSTAT"), QStringLiteral("ReportURL"),
                         base + QStringLiteral("Korn.dll/generate?RecId=")))
        return fail(ini.path(), QStringLiteral("cannot write the settings"));

    farmFile = FarmFileBuilder::writeDemoFarm(dataDir, &error);
    if (farmFile.isEmpty())
        return fail(QStringLiteral("demo farm"), error);

    // The demo farm heads the File menu's recently-used list of the demo's user.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    MruList recent(MruList::programKeyPath());
    recent.load();
    recent.add(farmFile);
    if (recent.items().value(0) != farmFile || !recent.save())
        return fail(QStringLiteral("recently-used list"), QStringLiteral("cannot write the user's settings"));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-demo-data"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the folders of a myKornstat demo run."));
    parser.addHelpOption();
    const QCommandLineOption port(
        QStringLiteral("service-port"),
        QStringLiteral("Port of the benchmark service on 127.0.0.1 (default 47100)."), QStringLiteral("port"),
        QStringLiteral("47100"));
    parser.addOption(port);
    const QCommandLineOption programs(
        QStringLiteral("programs"),
        QStringLiteral("Folder of the built myKornstat and KsSoftwareUpdt (default: this program's folder)."),
        QStringLiteral("folder"), QCoreApplication::applicationDirPath());
    parser.addOption(programs);
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the demo's folders go."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    bool portOk = false;
    const int servicePort = parser.value(port).toInt(&portOk);
    if (args.size() != 1 || !portOk || servicePort <= 0 || servicePort > 65535)
        parser.showHelp(2);

    QString farmFile;
    if (!makeDemo(QDir(args.constFirst()).absolutePath(), parser.value(programs), servicePort, farmFile))
        return 1;
    QTextStream(stdout) << farmFile << Qt::endl;
    return 0;
}
