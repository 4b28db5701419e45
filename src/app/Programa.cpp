#include "app/Programa.h"
#include "app/PastaPrivada.h"
#include "db/SqliteFuncoes.h"

#include "print/ImpressorasDemo.h"
#include "listings/text/ListagemTexto.h"
#include "base/BaseDadosEmpresa.h"
#include "crypto/CriptarComum.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "app/AvisoEsperaServidor.h"
#include "app/ChavesDemo.h"
#include "ui/DialogosQt.h"
#include "app/Principal.h"
#include "app/ServicosPrograma.h"
#include "ui/frm2004Erro.h"
#include "config/PostoDemo.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/clsTesteOBDC.h"
#include "exchange/OrigensPrograma.h"
#include "production/OrigensProducao.h"
#include "stock/clsProduto.h"
#include "stock/ui/frmLoteNumero.h"
#include "widgets/EstiloPaletas.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTextStream>
#include <cstdio>
#include <cerrno>
#include <unistd.h>
#include <sys/stat.h>

using namespace DV2004RotinasBase;

namespace {

// Qt asks for the user's runtime folder (XDG_RUNTIME_DIR) and complains at every start where
// a session manager has not set it: the program makes its own, private to the user, as the
// freedesktop base-directory rules want it (mode 0700, owned by the user).
void preparaPastaExecucao()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray pasta = QFile::encodeName(QDir::tempPath()) + "/kravelo-runtime-" + QByteArray::number(uint(::getuid()));
    struct stat st {};
    if (::mkdir(pasta.constData(), 0700) != 0 && errno != EEXIST) return;
    if (::lstat(pasta.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return;
    if ((st.st_mode & 0077) != 0 && ::chmod(pasta.constData(), 0700) != 0) return;
    qputenv("XDG_RUNTIME_DIR", pasta);
}

enum Saida { Ok = 0, ErroFicheiro = 2, ErroLigacao = 3, ErroDemo = 4, ErroUso = 64 };

void mainEscreve(FILE* where, const QString& text)
{
    const QByteArray b = (text + u'\n').toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), where);
    std::fflush(where);
}

// No screen to show a dialog on: the messages go to standard error instead.
bool semEcra()
{
    const QByteArray p = qgetenv("QT_QPA_PLATFORM");
    if (p == "offscreen" || p == "minimal" || p == "vnc") return true;
    if (!p.isEmpty()) return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The connection file as this program writes it: Windows-1252 and CR LF when the text
// fits that code page, UTF-8 otherwise (the reader accepts both).
bool escreveLigacao(const QString& path, const QString& line, QString* error)
{
    QByteArray bytes = crypto::cripta::codigos(line);
    if (crypto::cripta::texto(bytes) != line) bytes = line.toUtf8();
    return platform::writeFile(path, bytes + "\r\n", error);
}

bool criarDemoServidor(const QString& ligacao, QString* error)
{
    db::Connection cn;
    if (!cn.Open(ligacao)) return *error = cn.lastError(), false;
    const QVariant existe = cn.Scalar(QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                                                     "AND relname = 'estruturabd' AND relkind = 'r'"));
    if (existe.isValid()) return true;
    return base::CriarBaseDadosEmpresa(cn, true, error);
}

// Folders made before files were kept for their owner alone are brought to it, said once
// (the next start finds nothing to change).
void reparaModos(const QString& pasta)
{
    const int n = std::max(0, PastaPrivada::Repara(pasta));
    const QString definicoes = PastaPrivada::PastaDefinicoes();
    const int m = std::max(0, PastaPrivada::Repara(definicoes, false));
    if (n > 0)
        mainEscreve(stdout, QStringLiteral("Pasta %1: %2 ficheiros e pastas passaram a ser só do seu dono.").arg(pasta).arg(n));
    if (m > 0)
        mainEscreve(stdout, QStringLiteral("Definições %1: %2 ficheiros e pastas passaram a ser só do seu dono.").arg(definicoes).arg(m));
}

int criarDemo(const QString& folder)
{
    const QString dir = QDir(folder).absolutePath();
    if (!QDir().mkpath(dir)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível criar a pasta %1.").arg(dir));
        return ErroDemo;
    }
    reparaModos(dir);
    const QString inst = dir + QStringLiteral("/InstDV.txt");
    QString error;
    const QString ligacao = QFileInfo::exists(inst) ? LerLigacaoInstalacao(dir) : QString();
    const db::ConnectionParams lig = db::parseConnectionString(ligacao);
    // A folder whose connection file names a company file (another sale point of the company)
    // makes the demo company there only when it is missing; never a second one beside it.
    const QString dbFile = !ligacao.isEmpty() && lig.engine == db::Engine::SQLite && !lig.file.isEmpty()
                               ? QDir(dir).absoluteFilePath(lig.file)
                               : dir + QStringLiteral("/kravelo.db");
    if (!ligacao.isEmpty() && lig.engine != db::Engine::SQLite) {
        // A folder whose connection file names a server: the demo company goes into that
        // database, made once (a database that already holds a company is kept).
        if (!criarDemoServidor(ligacao, &error)) {
            mainEscreve(stderr, QStringLiteral("Não foi possível criar a empresa de demonstração: %1").arg(error));
            return ErroDemo;
        }
    } else if (!QFileInfo::exists(dbFile)) {
        // Built under another name and renamed at the end: a failed run leaves no half-made company.
        const QString novo = dbFile + QStringLiteral(".novo");
        for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(novo + s);
        bool ok;
        {
            db::Connection cn;
            cn.CriaFicheiro = true;
            ok = cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + novo);
            if (!ok) error = cn.lastError();
            else ok = base::CriarBaseDadosEmpresa(cn, true, &error);
        }
        if (!ok || !QFile::rename(novo, dbFile)) {
            for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(novo + s);
            mainEscreve(stderr, QStringLiteral("Não foi possível criar a empresa de demonstração: %1").arg(error));
            return ErroDemo;
        }
    }
    if (!QFileInfo::exists(inst)
        && !escreveLigacao(inst, QStringLiteral("Provider=SQLite;Data Source=") + dbFile, &error)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível escrever %1: %2").arg(inst, error));
        return ErroDemo;
    }
    if (!QFileInfo::exists(dir + QStringLiteral("/CFGPOSTO.txt")) && !PostoDemo::EscreverConfiguracaoDemo(dir, &error)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível escrever a configuração do posto: %1").arg(error));
        return ErroDemo;
    }
    if (!ImpressorasDemo::Escrever(dir, &error)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível escrever as impressoras de demonstração: %1").arg(error));
        return ErroDemo;
    }
    if (!ListagemTexto::EscreverDemo(dir, &error)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível escrever as listagens de texto de demonstração: %1").arg(error));
        return ErroDemo;
    }
    // Signing keys made here, on this machine; a pair the stored pass phrase no longer
    // opens is replaced.
    if (!ChavesDemo::Validas(dir) && !ChavesDemo::Criar(dir, &error)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível criar as chaves de assinatura: %1").arg(error));
        return ErroDemo;
    }
    // The demo operator may enter with "U:[DEMO]" on this workstation.
    if (DV2004RotinasBase::LerRegisto(QStringLiteral("ACESSO"), QStringLiteral("AUTOMATICO"), QString()).isEmpty())
        RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("ACESSO"), QStringLiteral("AUTOMATICO"),
                                       QStringLiteral("DEMO"));
    // The demo never switches the machine it runs on off: its shut-down command is left
    // empty, and the stop screen says so.
    const QString nada = QStringLiteral("\x01");
    if (DV2004RotinasBase::LerRegisto(QStringLiteral("DESLIGAR"), QStringLiteral("Desligar"), nada) == nada)
        RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("DESLIGAR"), QStringLiteral("Desligar"), QString());
    mainEscreve(stdout, QStringLiteral("Empresa de demonstração em %1").arg(dir));
    return Ok;
}

// The connection failure screen, modal; the caller ends the program after it.
void mostraFalhaLigacao(const QString& dsn)
{
    frm2004Erro f;
    f.lblOBDC->setText(dsn);
    f.exec();
}

} // namespace

int Programa::Entrada(int argc, char** argv, Ecra ecra)
{
    // Restored on the way out only for a program run inside another process (the tests'):
    // a program of its own ends with the process.
    const struct Mascara {
        unsigned anterior = PastaPrivada::RestringeCriacao();
        ~Mascara() { PastaPrivada::RepoeCriacao(anterior); }
    } mascara;
    // The engine set up before anything of the process opens a database file.
    db::sqlite::configuraMotor();
    const bool headless = ecra == Ecra::Detectar && semEcra();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    preparaPastaExecucao();
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas();
    // Qt's own texts (file and print dialogs, standard keys) in Portuguese: Portugal's
    // catalogue first, Brazil's for what it lacks.
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_PT"}) {
        auto* t = new QTranslator(&app);
        if (t->load(QString::fromLatin1(nome), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) QApplication::installTranslator(t);
        else delete t;
    }
    ServicosPrograma servicos(headless);
    base::instalaServicos(&servicos);
    // A call that waits on the database server says so on the screen, with a cancel.
    AvisoEsperaServidor avisoEspera;
    if (!headless) db::Connection::setAvisoEspera(&avisoEspera);
    const struct Desinstala {
        ~Desinstala() { db::Connection::setAvisoEspera(nullptr); }
    } desinstala;
    OrigensProducao origens;
    documents::instalaOrigens(&origens);
    QApplication::setApplicationName(QString::fromLatin1(TituloPrograma));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3").arg(VersaoMaior).arg(VersaoMenor).arg(VersaoRevisao));

    QString posto = qEnvironmentVariable("KRAVELO_POSTO");
    QString demo;
    QStringList resto;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--posto" || a == u"--create-demo") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                mainEscreve(stderr, QStringLiteral("Falta a pasta depois de %1.").arg(a));
                return ErroUso;
            }
            (a == u"--posto" ? posto : demo) = args[++i];
        } else if (a.startsWith(QStringLiteral("--posto="))) {
            posto = a.mid(8);
        } else {
            resto << a;
        }
    }
    if (!demo.isEmpty()) return criarDemo(demo);

    if (posto.isEmpty()) posto = QDir::current().filePath(QStringLiteral("demo"));
    // By its real path: the files written in it are then never reached through a link.
    const QString canonica = QFileInfo(posto).canonicalFilePath();
    const QString pasta = canonica.isEmpty() ? QDir(posto).absolutePath() : canonica;
    Valores().PastaPrograma = pasta;
    DefineAjudas(pasta);

    const QString dsnVazio = QStringLiteral("DSN(ODBC)=");
    if (!QFileInfo(pasta).isDir()) {
        mainEscreve(stderr, QStringLiteral("A pasta do posto de venda não existe: %1").arg(pasta));
        if (!headless) mostraFalhaLigacao(dsnVazio);
        return ErroFicheiro;
    }
    // The sale point folder is the program's folder: relative paths of its files start there.
    QDir::setCurrent(pasta);
    reparaModos(pasta);
    QString erroLigacao;
    if (LerFicheiroLigacao(QStringLiteral("OBDC"), QString(), pasta, &erroLigacao).isEmpty()) {
        mainEscreve(stderr, QStringLiteral("O ficheiro de ligação %1 não existe, não se pode ler ou está vazio.")
                            .arg(QDir(pasta).filePath(QStringLiteral("InstDV.txt"))));
        if (!erroLigacao.isEmpty()) mainEscreve(stderr, erroLigacao);
        if (!headless) mostraFalhaLigacao(dsnVazio);
        return ErroFicheiro;
    }

    Principal::Ecras ecras;
    if (headless) {
        ecras.splash = false;
    } else {
        ui::InstalaDialogos();
        clsProduto::InstalaPedidoLote(&frmLoteNumero::Pede);
        ecras.fim = [](const QString& texto) { MostraInfo(texto, QString::fromLatin1(TituloPrograma), 1); };
    }
    if (!headless) ecras.ecraVenda = Principal::EcraVenda;
    return Principal::Main(pasta, LinhaComando(resto), ecras);
}
