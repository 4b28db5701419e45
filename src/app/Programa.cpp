#include "app/Programa.h"
#include "config/ui/AvisosPosto.h"
#include "app/PastaPrivada.h"
#include "app/TraducaoPropria.h"
#include "db/SqliteFuncoes.h"

#include "print/ImpressorasDemo.h"
#include "listings/text/ListagemTexto.h"
#include "base/BaseDadosEmpresa.h"
#include "base/CopiaSeguranca.h"
#include "base/DefinicoesAssinatura.h"
#include "base/ExecutaEEspera.h"
#include "crypto/CriptarComum.h"
#include "crypto/MemoriaOpenSSL.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "app/AvisoEsperaServidor.h"
#include "app/ChavesDemo.h"
#include "app/EmpresaPropria.h"
#include "ui/DialogosQt.h"
#include "app/Principal.h"
#include "app/ServicosPrograma.h"
#include "ui/frm2004Erro.h"
#include "config/Cls2004Empresa.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "fiscal/NovaSerie.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "config/RegistoBackup.h"
#include "config/RepoeCopia.h"
#include "base/SeloCopia.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/TipoFalha.h"
#include "db/Direitos.h"
#include "db/PostosLogin.h"
#include "fiscal/CadeiaSerie.h"
#include "users/EntradaUtilizador.h"
#include "exchange/OrigensPrograma.h"
#include "production/OrigensProducao.h"
#include "stock/clsProduto.h"
#include "stock/ui/frmLoteNumero.h"
#include "widgets/AvisoPrimeiraImagem.h"
#include "widgets/EstiloPaletas.h"
#include "widgets/JanelasPorCima.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSet>
#include <QTranslator>
#include <QTextStream>
#include <cstdio>
#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>
#include <sys/stat.h>
#include <termios.h>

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

enum Saida { Ok = 0, ErroFicheiro = 2, ErroLigacao = 3, ErroDemo = 4, ErroVerificacao = 5, ErroCopia = 6, ErroUso = 64 };

void mainEscreve(FILE* where, const QString& text)
{
    const QByteArray b = (text + u'\n').toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), where);
    std::fflush(where);
}

// No screen to show a dialog on: the messages go to standard error instead. A platform with
// options (offscreen:configfile=...) was set up with a screen to draw on.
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

// The owner's connection to the sale point's database: the server, port and database of the
// sale point's line, the login and password (and anything else it gives) of the owner's file,
// whose first line is a connection string as InstDV.txt's. That file is the installer's: it is
// read here and never copied into the sale point's folder.
// Why the owner's file is not taken (empty: it is): anyone but its user may read it, or it lies
// in a sale point's folder (whoever reads a till's files would read it).
QString recusaFicheiroDono(const QString& ficheiroDono)
{
    const QFileInfo fi(ficheiroDono);
    struct stat st {};
    if (fi.isFile() && ::stat(QFile::encodeName(fi.absoluteFilePath()).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("O ficheiro da ligação do dono %1 pode ser lido por outros utilizadores: só o seu dono o pode ler "
                              "(chmod 600 %1).")
            .arg(ficheiroDono);
    const QString real = fi.canonicalFilePath();
    for (QDir d = QFileInfo(real.isEmpty() ? fi.absoluteFilePath() : real).absoluteDir();; ) {
        if (QFileInfo(d.filePath(QStringLiteral("InstDV.txt"))).isFile())
            return QStringLiteral("O ficheiro da ligação do dono %1 está na pasta de um posto de venda (%2): guarde-o fora de qualquer pasta de posto.")
                .arg(ficheiroDono, d.absolutePath());
        if (!d.cdUp()) break;
    }
    return {};
}

QString ligacaoDono(const QString& ligacaoPosto, const QString& ficheiroDono, QString* error)
{
    if (const QString recusa = recusaFicheiroDono(ficheiroDono); !recusa.isEmpty()) {
        *error = recusa;
        return {};
    }
    QFile f(ficheiroDono);
    if (!QFileInfo(ficheiroDono).isFile() || f.size() > 4096 || !f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível ler o ficheiro da ligação do dono %1.").arg(ficheiroDono);
        return {};
    }
    const QString linha = DescodificaSenhaLigacao(QString::fromUtf8(f.readLine()).trimmed());
    const db::ConnectionParams dono = db::parseConnectionString(QStringLiteral("Provider=PostgreSQL;") + linha);
    const db::ConnectionParams posto = db::parseConnectionString(ligacaoPosto);
    if (dono.user.isEmpty()) {
        *error = QStringLiteral("O ficheiro %1 não indica o utilizador do dono (UID=).").arg(ficheiroDono);
        return {};
    }
    const auto valor = [&](const QString& chave, const QString& doPosto) {
        bool tem = false;
        const QString v = db::connectionValue(linha, chave, &tem);
        return tem && !v.isEmpty() ? v : doPosto;
    };
    QString cs = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4")
                     .arg(db::quoteConnectionValue(valor(QStringLiteral("SERVER"), posto.host)),
                          valor(QStringLiteral("PORT"), QString::number(posto.port)),
                          db::quoteConnectionValue(valor(QStringLiteral("DATABASE"), posto.database)), db::quoteConnectionValue(dono.user));
    if (!posto.sslMode.isEmpty()) cs += QStringLiteral(";SSL Mode=") + posto.sslMode;
    return cs + QStringLiteral(";PWD=") + db::quoteConnectionValue(dono.password);
}

bool registaPostoDaPasta(const QString& dir, const QString& ficheiroDono);

// The company database brought up by its owner, and the sale point's login given a sale
// point's rights (a company missing is made when criar: a shop's own with propria, else the
// demo; a shop's own is never made where a company already is).
platform::Resultado preparaServidor(const QString& ligacao, const QString& ficheiroDono, bool criar,
                                    const EmpresaPropria::Dados* propria = nullptr)
{
    using platform::Resultado;
    const QString utilizador = db::parseConnectionString(ligacao).user;
    QString cs = ligacao, erro;
    if (!ficheiroDono.isEmpty() && (cs = ligacaoDono(ligacao, ficheiroDono, &erro)).isEmpty()) return Resultado::recusada(erro);
    db::Connection cn;
    if (!cn.Open(cs)) return cn.ultimaFalha();
    QVariant existe = cn.Scalar(QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                                               "AND relname = 'estruturabd' AND relkind = 'r'"));
    // A shop's own company whose making stopped after its structure (its rows are one unit):
    // made again from there.
    bool soEstrutura = false;
    if (propria && existe.isValid() && !cn.Scalar(QStringLiteral("SELECT 1 FROM Config")).isValid()) {
        soEstrutura = true;
        existe = QVariant();
    }
    if (!existe.isValid()) {
        if (!criar) return Resultado::recusada(QStringLiteral("A base de dados %1 não tem empresa.").arg(db::databaseName(cn.params())));
        if (!db::podeMudarEstrutura(cn)) return Resultado::recusada(db::mensagemSoDono(cn));
        if (Resultado r = propria ? EmpresaPropria::Criar(cn, *propria, !soEstrutura) : base::CriarBaseDadosEmpresa(cn, true); !r) return r;
    } else if (propria) {
        return Resultado::recusada(QStringLiteral("A base de dados %1 já tem uma empresa, que fica como está.").arg(db::databaseName(cn.params())));
    } else if (ficheiroDono.isEmpty()) {
        // A further sale point of a company already made: nothing of the owner's to do.
        return {};
    } else if (const auto feito = base::CompletaEstruturaEmpresa(cn); !feito) {
        return feito.resultado();
    }
    if (ficheiroDono.isEmpty()) return {};
    {
        db::Transaccao t(cn);
        if (!t.ok()) return cn.ultimaFalha();
        if (Resultado r = db::aplicaDireitos(cn, utilizador); !r) return r;
        // The licence's country as the owner's machine holds it: what the server's judge of a series'
        // first number needs of it.
        if (Resultado r = db::gravaEmpresaComTexto(cn, config::empresa().LicencaPais == u"PT"); !r) return r;
        if (!t.Commit()) return cn.ultimaFalha();
    }
    // The company's register of issued numbers: a database of its own beside the company's. What it
    // refuses (a key on this machine other than the company's) is told once the owner's login step is made too.
    const Resultado registo = CadeiaSerie::preparaRegistoEmpresa(cn);
    if (Resultado falhou = EntradaUtilizador::PreparaDoDono(cn); !falhou) return falhou;
    return registo;
}

// The installer's upgrade of a sale point's company database: its structure brought up and
// its rights given again by the owner, the sale point's login among them.
int actualizar(const QString& folder, const QString& ficheiroDono)
{
    const QString dir = QDir(folder).absolutePath();
    const QString ligacao = LerLigacaoInstalacao(dir);
    if (ligacao.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("O ficheiro de ligação %1 não existe ou está vazio.").arg(dir + QStringLiteral("/InstDV.txt")));
        return ErroFicheiro;
    }
    const QString plano = DescodificaSenhaLigacao(ligacao);
    if (db::parseConnectionString(plano).engine != db::Engine::PostgreSQL) {
        // SQLite has no roles: the structure is brought up by the sale point's own start.
        mainEscreve(stdout, QStringLiteral("A base de dados do posto %1 é um ficheiro: actualiza-se ao arrancar o posto.").arg(dir));
        return Ok;
    }
    // The folder's public key is the one the owner's step compares with the company's.
    Valores().PastaPrograma = dir;
    if (const platform::Resultado r = preparaServidor(plano, ficheiroDono, false); !r) {
        mainEscreve(stderr, QStringLiteral("Não foi possível actualizar a base de dados: %1").arg(db::maskPassword(r.paraRegisto())));
        return ErroLigacao;
    }
    if (!registaPostoDaPasta(dir, ficheiroDono)) return ErroLigacao;
    const db::ConnectionParams p = db::parseConnectionString(plano);
    mainEscreve(stdout, QStringLiteral("Base de dados %1 actualizada; o utilizador %2 tem os direitos de um posto de venda.")
                            .arg(p.database, p.user));
    return Ok;
}

// The connection an owner's command (named comando) uses on a sale point's folder dir: on
// PostgreSQL the owner's login of ficheiroDono, required; on SQLite the sale point's own.
// Empty, said on the error output, with *codigo the exit code, when there is none.
QString ligacaoDoComando(const QString& dir, const QString& ficheiroDono, const QString& comando, int* codigo)
{
    const QString plano = DescodificaSenhaLigacao(LerLigacaoInstalacao(dir));
    if (plano.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("O ficheiro de ligação %1 não existe ou está vazio.").arg(dir + QStringLiteral("/InstDV.txt")));
        return *codigo = ErroFicheiro, QString();
    }
    if (db::parseConnectionString(plano).engine != db::Engine::PostgreSQL) return plano;
    if (ficheiroDono.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("%1 precisa de --dono <ficheiro com a ligação do dono da base de dados>.").arg(comando));
        return *codigo = ErroUso, QString();
    }
    QString error;
    const QString cs = ligacaoDono(plano, ficheiroDono, &error);
    if (cs.isEmpty()) {
        mainEscreve(stderr, error);
        *codigo = ErroFicheiro;
    }
    return cs;
}

// The owner lifts an operator's wait from the command line: on PostgreSQL with the owner's
// login (a sale point's cannot write it), on SQLite with the sale point's file.
int levantarEspera(const QString& folder, const QString& codigo, const QString& ficheiroDono)
{
    const QString dir = QDir(folder).absolutePath();
    int codigoSaida = Ok;
    const QString cs = ligacaoDoComando(dir, ficheiroDono, QStringLiteral("--levantar-espera"), &codigoSaida);
    if (cs.isEmpty()) return codigoSaida;
    // The sale point's file is named from its folder.
    QDir::setCurrent(dir);
    db::Connection cn;
    if (!cn.Open(cs)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível ligar à base de dados: %1").arg(db::maskPassword(cn.lastError())));
        return ErroLigacao;
    }
    if (const platform::Resultado r = EntradaUtilizador::LevantaEsperaDoDono(cn, codigo); !r) {
        mainEscreve(stderr, r.paraRegisto());
        return ErroLigacao;
    }
    mainEscreve(stdout, QStringLiteral("Espera de %1 levantada.").arg(codigo.trimmed()));
    return Ok;
}

// The owner's check of the whole chain: every signed document of the sale point's company
// verified with the company's public key (the folder's mykeyPU.pem), each that fails named.
int verificarAssinaturas(const QString& folder)
{
    const QString dir = QDir(folder).absolutePath();
    const QString plano = DescodificaSenhaLigacao(LerLigacaoInstalacao(dir));
    if (plano.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("O ficheiro de ligação %1 não existe ou está vazio.").arg(dir + QStringLiteral("/InstDV.txt")));
        return ErroFicheiro;
    }
    Valores().PastaPrograma = dir;
    QDir::setCurrent(dir);
    db::Connection cn;
    if (!cn.Open(plano)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível ligar à base de dados: %1").arg(db::maskPassword(cn.lastError())));
        return ErroLigacao;
    }
    const platform::ResultadoDe<CadeiaSerie::Verificados> vistos = CadeiaSerie::verificaTudo(cn);
    if (!vistos) {
        mainEscreve(stderr, vistos.resultado().texto());
        return ErroVerificacao;
    }
    const QStringList& falhas = vistos->falhas;
    const qint64 verificados = vistos->quantos;
    if (!falhas.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("%1 documento(s) assinado(s) verificado(s); %2 com uma assinatura que não confere com a chave pública da "
                                           "empresa (não assinados pelo programa, ou alterados depois): %3")
                                .arg(verificados)
                                .arg(falhas.size())
                                .arg(falhas.join(QStringLiteral(", "))));
        return ErroVerificacao;
    }
    mainEscreve(stdout, QStringLiteral("%1 documento(s) assinado(s) verificado(s): todas as assinaturas conferem.").arg(verificados));
    return Ok;
}

// The owner's restore of a backup into a sale point's company database, as the screen's:
// a first run tells what it takes away (every sale point's signed documents) and a code for
// exactly that; the same command with --confirmo <code> restores, by the owner's login
// (SQLite: the sale point's own file), while the restore would still take away just that.
// The owner's backup of a sale point's company database, as the screen makes it (checked,
// sealed, recorded), for a shop to schedule: its steps on standard output, the outcome in
// the exit status.
int fazerCopia(const QString& folder, const QString& destino, const QString& ficheiroDono)
{
    const QString dir = QDir(folder).absolutePath();
    const QString ficheiro = QFileInfo(destino).absoluteFilePath();
    int saida = Ok;
    const QString cs = ligacaoDoComando(dir, ficheiroDono, QStringLiteral("--copia"), &saida);
    if (cs.isEmpty()) return saida;
    // The sale point's file is named from its folder.
    QDir::setCurrent(dir);
    const db::ConnectionParams p = db::parseConnectionString(cs);
    const QString base = db::databaseName(p);
    mainEscreve(stdout, QStringLiteral("A fazer a cópia de segurança de %1 em %2...").arg(base, ficheiro));
    QElapsedTimer relogio;
    relogio.start();
    qint64 dito = 0;
    // Asked while the engine's tool runs: a line every ten seconds, so a long one is seen going.
    const auto vaiDizendo = [&] {
        if (relogio.elapsed() - dito >= 10000) {
            dito = relogio.elapsed();
            mainEscreve(stdout, QStringLiteral("  ... %1 s").arg(dito / 1000));
        }
        return false;
    };
    // Each table as pg_dump takes it; SQLite's pages every few seconds, and the last.
    QElapsedTimer desde;
    desde.start();
    const auto aviso = [&](const CopiaSeguranca::ProgressoCopia& f) {
        if (f.totalPaginas == 0 || f.paginas == f.totalPaginas || desde.elapsed() >= 2000) {
            mainEscreve(stdout, QStringLiteral("  ") + CopiaSeguranca::TextoProgressoCopia(f));
            desde.restart();
        }
    };
    if (const platform::Resultado r = CopiaSeguranca::CopiaBaseDados(p, ficheiro, vaiDizendo, aviso); !r) {
        mainEscreve(stderr, QStringLiteral("Não foi possível criar a cópia de segurança: %1").arg(db::maskPassword(r.paraRegisto())));
        return ErroCopia;
    }
    // The start-up reminder reads the program's record of backups, as after the screen's.
    db::Connection cn;
    QString semRegisto;
    if (!cn.Open(cs)) semRegisto = cn.lastError();
    else if (const platform::Resultado r = config::RegistarBackup(cn, base, QFileInfo(ficheiro).fileName(),
                                                                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                                   QStringLiteral("Disk"), ficheiro, QStringLiteral("kravelo --copia"));
             !r)
        semRegisto = r.paraRegisto();
    mainEscreve(stdout, QStringLiteral("Cópia de segurança criada: %1 (%2 bytes, verificada), com o selo da empresa em %3. Guarde os dois ficheiros juntos.")
                            .arg(ficheiro)
                            .arg(QFileInfo(ficheiro).size())
                            .arg(SeloCopia::Caminho(ficheiro)));
    if (!semRegisto.isEmpty()) mainEscreve(stderr, QStringLiteral("A cópia não ficou no registo das cópias de segurança: ") + db::maskPassword(semRegisto));
    return Ok;
}

int reporCopia(const QString& folder, const QString& copia, const QString& ficheiroDono, const QString& confirmo, bool deFora)
{
    const QString dir = QDir(folder).absolutePath();
    const QString ficheiro = QFileInfo(copia).absoluteFilePath();
    int saida = Ok;
    const QString cs = ligacaoDoComando(dir, ficheiroDono, QStringLiteral("--repor"), &saida);
    if (cs.isEmpty()) return saida;
    // The sale point's file is named from its folder, and the lost documents' list goes into it.
    QDir::setCurrent(dir);
    Valores().PastaPrograma = dir;
    if (const QString nao = config::PodeRepor(cs); !nao.isEmpty()) {
        mainEscreve(stderr, db::maskPassword(nao));
        return ErroLigacao;
    }
    const platform::ResultadoDe<CopiaSeguranca::Reposicao> analisada = CopiaSeguranca::AnalisaReposicao(ficheiro, cs, deFora);
    if (!analisada) {
        mainEscreve(stderr, QStringLiteral("Não foi possível restaurar a cópia %1: %2\nNada foi reposto.")
                                .arg(ficheiro, db::maskPassword(analisada.resultado().paraRegisto())));
        return ErroVerificacao;
    }
    const CopiaSeguranca::Reposicao& analise = *analisada;
    if (!analise.outrosPostos.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("A cópia %1 não foi reposta. A base de dados está em uso: %2. Feche o programa nesse posto e repita.")
                                .arg(ficheiro, analise.outrosPostos.join(QStringLiteral("; "))));
        return ErroVerificacao;
    }
    const QString codigo = analise.codigo(ficheiro);
    if (confirmo.trimmed() != codigo) {
        QString pergunta = analise.pergunta(ficheiro);
        pergunta.chop(QStringLiteral("Continuar?").size());
        mainEscreve(stderr, (confirmo.isEmpty() ? QString() : QStringLiteral("O código %1 não é o desta reposição agora.\n\n").arg(confirmo))
                                + (deFora ? QStringLiteral("A cópia não tem o selo da empresa: é reposta como vinda de fora do programa, "
                                                           "por indicação do dono (%1).\n\n")
                                                .arg(SeloCopia::kOpcaoDeFora)
                                          : QString())
                                + pergunta
                                + QStringLiteral("Nada foi reposto. Para repor, repita o comando com --confirmo %1").arg(codigo));
        return ErroVerificacao;
    }
    // Its progress as it goes, a line every few seconds and the last one whole.
    QElapsedTimer desde;
    desde.start();
    const auto aviso = [&](const CopiaSeguranca::ProgressoRestauro& p) {
        if (desde.elapsed() >= 2000 || (!p.lendo && p.tabelas == p.totalTabelas)) {
            mainEscreve(stderr, base::restauro::TextoProgresso(p));
            desde.restart();
        }
        return true;
    };
    const platform::ResultadoDe<QString> reposta = config::RepoeCopia(ficheiro, cs, &analise, QStringLiteral("kravelo --repor"), aviso);
    // The report goes where the question went: the owner reads both on one screen.
    mainEscreve(stderr, db::maskPassword(reposta ? *reposta : reposta.resultado().paraRegisto()));
    return reposta ? Ok : ErroVerificacao;
}

// Folders made before files were kept for their owner alone are brought to it, said once
// (the next start finds nothing to change).
void reparaModos(const QString& pasta)
{
    const int n = std::max(0, PastaPrivada::Repara(pasta));
    const QString definicoes = PastaPrivada::PastaDefinicoes();
    const int m = std::max(0, PastaPrivada::Repara(definicoes, false));
    if (n > 0)
        mainEscreve(stdout, PastaPrivada::AvisoReparados(QStringLiteral("Pasta"), pasta, n));
    if (m > 0)
        mainEscreve(stdout, PastaPrivada::AvisoReparados(QStringLiteral("Definições"), definicoes, m));
}

// The company of a sale point's folder, open while the folder is the current one (a company
// file is named relative to it), the one before given back after.
struct EmpresaDaPasta {
    // ligacao: another login of the folder's company (the owner's), else the folder's own.
    explicit EmpresaDaPasta(const QString& dir, const QString& ligacao = {}) : antes(QDir::currentPath())
    {
        const QString cs = ligacao.isEmpty() ? DescodificaSenhaLigacao(LerLigacaoInstalacao(dir)) : ligacao;
        QDir::setCurrent(dir);
        ok = cn.Open(cs);
    }
    ~EmpresaDaPasta()
    {
        cn.Close();
        QDir::setCurrent(antes);
    }
    EmpresaDaPasta(const EmpresaDaPasta&) = delete;
    EmpresaDaPasta& operator=(const EmpresaDaPasta&) = delete;
    const QString antes;
    db::Connection cn;
    bool ok = false;
};

// PostgreSQL, by the owner: the folder's login recorded as its sale point's (its till from the
// folder's settings, named by machine and folder), so that its till's rows are its own. False
// when it could not be recorded, said on the error output with the way on; a login or till
// shared with another sale point is said too.
bool registaPostoDaPasta(const QString& dir, const QString& ficheiroDono)
{
    const QString plano = DescodificaSenhaLigacao(LerLigacaoInstalacao(dir));
    const db::ConnectionParams lig = db::parseConnectionString(plano);
    if (lig.engine != db::Engine::PostgreSQL || ficheiroDono.isEmpty()) return true;
    const auto naoFicou = [&](const QString& porque) {
        mainEscreve(stderr, QStringLiteral("O posto %1 não ficou registado como o do utilizador %2 do servidor (as sessões, os talões por imprimir e as "
                                           "marcas de impresso da sua caixa ficam sem guarda): %3 Corrija e corra kravelo --actualizar %1 --dono %4.")
                                .arg(dir, lig.user, db::maskPassword(porque), ficheiroDono));
        return false;
    };
    clsPostoVenda posto;
    posto.setPasta(dir);
    posto.setIndiceConfig(0);
    if (const auto lido = posto.ReadFileCFG(); !lido) return naoFicou(lido.resultado().paraRegisto());
    QString porque;
    const QString cs = ligacaoDono(plano, ficheiroDono, &porque);
    if (cs.isEmpty()) return naoFicou(porque);
    db::Connection cn;
    if (!cn.Open(cs)) return naoFicou(cn.ultimaFalha().paraRegisto());
    const platform::ResultadoDe<QString> feito =
        db::registaPostoLogin(cn, lig.user, posto.CaixaCodigo(), QSysInfo::machineHostName() + u':' + dir);
    if (!feito) return naoFicou(feito.resultado().paraRegisto());
    if (!feito->isEmpty()) mainEscreve(stderr, *feito);
    return true;
}

// Signing keys made in the folder dir when it has none; a pair it was given (a further sale
// point of the company) is never replaced, or two tills would sign one series with two keys.
// Ok, or ErroDemo said on the error output.
int chavesDoPosto(const QString& dir)
{
    const platform::ResultadoDe<ChavesDemo::Estado> chaves = ChavesDemo::Verifica(dir);
    if (!chaves) {
        mainEscreve(stderr, QStringLiteral("As chaves de assinatura de %1 não servem neste posto e não são substituídas. %2")
                                .arg(dir, chaves.resultado().texto()));
        return ErroDemo;
    }
    if (*chaves == ChavesDemo::Estado::Nenhuma) {
        if (const platform::Resultado r = ChavesDemo::Criar(dir); !r) {
            mainEscreve(stderr, QStringLiteral("Não foi possível criar as chaves de assinatura: %1").arg(r.paraRegisto()));
            return ErroDemo;
        }
    }
    return Ok;
}

// The demo's sale point folder and company, or (propria) a shop's own company with the same
// folder: the company made only where none is (the demo keeps one found; a shop's own is
// refused there), then the station's files.
int criarDemo(const QString& folder, const QString& ficheiroDono, bool outroPosto = false, const EmpresaPropria::Dados* propria = nullptr)
{
    const QString dir = QDir(folder).absolutePath();
    if (!QDir().mkpath(dir)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível criar a pasta %1.").arg(dir));
        return ErroDemo;
    }
    reparaModos(dir);
    const QString inst = dir + QStringLiteral("/InstDV.txt");
    QString error;
    // As a normal start reads it: a "[DV]" password is deciphered.
    const QString ligacao = QFileInfo::exists(inst) ? DescodificaSenhaLigacao(LerLigacaoInstalacao(dir)) : QString();
    const db::ConnectionParams lig = db::parseConnectionString(ligacao);
    // A folder whose connection file names a company file (another sale point of the company)
    // makes the demo company there only when it is missing; never a second one beside it.
    const QString dbFile = !ligacao.isEmpty() && lig.engine == db::Engine::SQLite && !lig.file.isEmpty()
                               ? QDir(dir).absoluteFilePath(lig.file)
                               : dir + QStringLiteral("/kravelo.db");
    const QString falhou = propria ? QStringLiteral("Não foi possível criar a empresa: %1") : QStringLiteral("Não foi possível criar a empresa de demonstração: %1");
    if (!ligacao.isEmpty() && lig.engine != db::Engine::SQLite) {
        // A folder whose connection file names a server: the demo company goes into that
        // database, made once (a database that already holds a company is kept). The folder's
        // keys first: the owner's step gives the server the company's public key from them.
        if (const int r = chavesDoPosto(dir); r != Ok) return r;
        Valores().PastaPrograma = dir;
        if (const platform::Resultado r = preparaServidor(DescodificaSenhaLigacao(ligacao), ficheiroDono, true, propria); !r) {
            mainEscreve(stderr, falhou.arg(db::maskPassword(r.paraRegisto())));
            return ErroDemo;
        }
    } else if (propria && QFileInfo::exists(dbFile)) {
        mainEscreve(stderr, falhou.arg(QStringLiteral("%1 já tem uma empresa, que fica como está.").arg(dbFile)));
        return ErroDemo;
    } else if (!QFileInfo::exists(dbFile)) {
        // Built under another name and renamed at the end: a failed run leaves no half-made company.
        const QString novo = dbFile + QStringLiteral(".novo");
        for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(novo + s);
        platform::Resultado feita;
        {
            db::Connection cn;
            cn.CriaFicheiro = true;
            if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + novo)) feita = cn.ultimaFalha();
            else feita = propria ? EmpresaPropria::Criar(cn, *propria) : base::CriarBaseDadosEmpresa(cn, true);
        }
        if (feita && !QFile::rename(novo, dbFile))
            feita = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("%1 não se pôde mudar para %2.").arg(novo, dbFile));
        if (!feita) {
            for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(novo + s);
            mainEscreve(stderr, falhou.arg(feita.paraRegisto()));
            return ErroDemo;
        }
    }
    if (!QFileInfo::exists(inst)
        && !escreveLigacao(inst, QStringLiteral("Provider=SQLite;Data Source=") + dbFile, &error)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível escrever %1: %2").arg(inst, error));
        return ErroDemo;
    }
    QStringList mesas;
    if (propria && !QFileInfo::exists(dir + QStringLiteral("/CFGPOSTO.txt"))) {
        // The station's tables list is the company's tables, as they were made.
        EmpresaDaPasta empresa(dir);
        platform::ResultadoDe<QStringList> lidas = empresa.ok ? EmpresaPropria::ListaMesas(empresa.cn) : platform::ResultadoDe<QStringList>(empresa.cn.ultimaFalha());
        if (!lidas) {
            mainEscreve(stderr, QStringLiteral("Não foi possível ler as mesas da empresa: %1").arg(db::maskPassword(lidas.resultado().paraRegisto())));
            return ErroDemo;
        }
        mesas = *lidas;
    }
    if (!QFileInfo::exists(dir + QStringLiteral("/CFGPOSTO.txt"))) {
        if (const platform::Resultado r = PostoDemo::EscreverConfiguracaoDemo(dir, propria != nullptr, mesas); !r) {
            mainEscreve(stderr, QStringLiteral("Não foi possível escrever a configuração do posto: %1").arg(r.paraRegisto()));
            return ErroDemo;
        }
    }
    // The first sale point's login is its till's (a further one's, once its own till is made).
    if (!outroPosto) static_cast<void>(registaPostoDaPasta(dir, ficheiroDono));
    if (propria) {
        // The product keys by family, from the products the shop makes.
        clsPostoVenda posto;
        posto.setPasta(dir);
        posto.setIndiceConfig(0);
        ClsListaProd lista;
        lista.Pasta = dir;
        lista.Ficheiro = posto.FileListaProdutos();
        if (!QFileInfo::exists(lista.Caminho())) {
            if (const platform::Resultado escrita = lista.PutDados(); !escrita) {
                mainEscreve(stderr, QStringLiteral("Não foi possível escrever a lista dos produtos do ecrã: %1").arg(escrita.paraRegisto()));
                return ErroDemo;
            }
        }
    }
    if (const platform::Resultado impressoras = ImpressorasDemo::Escrever(dir); !impressoras) {
        mainEscreve(stderr, QStringLiteral("Não foi possível escrever as impressoras de demonstração: %1").arg(impressoras.paraRegisto()));
        return ErroDemo;
    }
    if (const platform::Resultado escrita = ListagemTexto::EscreverDemo(dir); !escrita) {
        mainEscreve(stderr, QStringLiteral("Não foi possível escrever as listagens de texto de demonstração: %1").arg(escrita.paraRegisto()));
        return ErroDemo;
    }
    if (const int r = chavesDoPosto(dir); r != Ok) return r;
    // The demo operator may enter with "U:[DEMO]" on this workstation.
    // Neither is needed to enter: a store that cannot be written is told and the demo goes on.
    const auto avisa = [](const platform::Resultado& r) {
        if (!r) mainEscreve(stderr, r.paraRegisto());
    };
    if (!propria && DV2004RotinasBase::LerRegisto(QStringLiteral("ACESSO"), QStringLiteral("AUTOMATICO"), QString()).isEmpty())
        avisa(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("ACESSO"), QStringLiteral("AUTOMATICO"),
                                             QStringLiteral("DEMO")));
    // The demo never switches the machine it runs on off: its shut-down command is left
    // empty, and the stop screen says so.
    const QString nada = QStringLiteral("\x01");
    if (DV2004RotinasBase::LerRegisto(QStringLiteral("DESLIGAR"), QStringLiteral("Desligar"), nada) == nada)
        avisa(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("DESLIGAR"), QStringLiteral("Desligar"), QString()));
    if (propria) {
        QStringList pessoal{propria->supervisor.trimmed().toUpper() + QStringLiteral(" (supervisor)")};
        for (const EmpresaPropria::Operador& o : propria->operadores)
            pessoal << QStringLiteral("%1 (%2)").arg(o.codigo.trimmed().toUpper(), o.supervisor ? QStringLiteral("supervisor") : QStringLiteral("operador"));
        QString t = QStringLiteral("Empresa %1 (NIF %2) criada em %3, com %4 e %5. Entre como %6 com a senha dada, "
                                   "abra o caixa e crie os produtos («Consultas», «Fichas de Produtos»).")
                        .arg(propria->nome.trimmed(), propria->nif.trimmed(), dir,
                             (pessoal.size() > 1 ? QStringLiteral("os operadores ") : QStringLiteral("o operador ")) + pessoal.join(QStringLiteral(", ")),
                             propria->mesas.size() > 1 ? QStringLiteral("%1 mesas").arg(propria->mesas.size()) : QStringLiteral("uma mesa"),
                             propria->supervisor.trimmed().toUpper());
        if (const QStringList falta = EmpresaPropria::TiposSemCodigo(*propria); !falta.isEmpty())
            t += QStringLiteral(" Sem código de validação da AT, estes tipos não emitem documentos: %1 (dê-lhes o código, com o "
                                "programa fechado, com kravelo --acrescentar %2 --serie <tipo>=<código>%3).")
                     .arg(falta.join(QStringLiteral(", ")), dir,
                          db::parseConnectionString(DescodificaSenhaLigacao(LerLigacaoInstalacao(dir))).engine == db::Engine::PostgreSQL
                              ? QStringLiteral(" --dono <ficheiro com a ligação do dono>")
                              : QString());
        mainEscreve(stdout, t);
    } else if (!outroPosto) {
        mainEscreve(stdout, QStringLiteral("Empresa de demonstração em %1").arg(dir));
    }
    return Ok;
}

// The supervisor's password, never on the command line: typed twice without echo on a
// terminal, else the first line of standard input. Empty when none came.
QString senhaDaEntrada(const QString& codigo, QString* erro, const QString& quem = QStringLiteral("supervisor"))
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    const auto le = [&](const QString& pergunta) {
        termios antes {};
        const bool eco = terminal && ::tcgetattr(STDIN_FILENO, &antes) == 0;
        if (terminal) mainEscreve(stderr, pergunta);
        if (eco) {
            termios sem = antes;
            sem.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem);
        }
        QByteArray linha;
        char c = 0;
        while (linha.size() < 256 && ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') linha += c;
        if (eco) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
            mainEscreve(stderr, QString());
        }
        if (linha.endsWith('\r')) linha.chop(1);
        return QString::fromUtf8(linha);
    };
    const QString senha = le(QStringLiteral("Senha do %1 %2: ").arg(quem, codigo));
    if (terminal && le(QStringLiteral("A mesma senha outra vez: ")) != senha) {
        *erro = QStringLiteral("As duas senhas não são iguais: nada foi criado.");
        return {};
    }
    if (senha.isEmpty()) *erro = QStringLiteral("Falta a senha do %1 %2 (escrita no terminal, ou uma linha da entrada, pela ordem dada).").arg(quem, codigo);
    return senha;
}

// What a further sale point of an existing company still needs, in order, with the commands:
// a login of its own with the company's rights (PostgreSQL), a till of its own, its own series
// of the sale types, its number and name.
QString textoNovoPosto(const QString& dir, const QString& de, const QString& caixa, const QString& login, const QString& semLogin,
                      const QString& series, bool serieNaConfiguracaoDaPasta = false)
{
    const db::ConnectionParams lig = db::parseConnectionString(DescodificaSenhaLigacao(LerLigacaoInstalacao(dir)));
    const bool pg = lig.engine == db::Engine::PostgreSQL;
    const QString inst = QDir(dir).filePath(QStringLiteral("InstDV.txt")), cfg = QDir(dir).filePath(QStringLiteral("CFGPOSTO.txt"));
    QString t = QStringLiteral("Posto de venda em %1, da empresa do posto %2 (as suas chaves de assinatura e ligação). "
                               "Antes de o arrancar, por esta ordem:")
                    .arg(dir, de);
    int n = 0;
    if (pg && !login.isEmpty()) {
        t += QStringLiteral("\n%1. O utilizador de posto %2, só deste posto: criado agora no servidor, escrito em %3, com os direitos de "
                            "venda da empresa.")
                 .arg(++n)
                 .arg(login, inst);
    } else if (pg) {
        if (!semLogin.isEmpty()) t += QStringLiteral("\nO utilizador do posto não foi criado: %1").arg(db::maskPassword(semLogin));
        const QString u = lig.user.trimmed().isEmpty() ? QStringLiteral("o do primeiro posto") : lig.user.trimmed();
        t += QStringLiteral("\n%1. Um utilizador de posto seu: a ligação (InstDV.txt) usa o utilizador %2 do primeiro posto. No servidor, como "
                            "superutilizador: CREATE ROLE posto2 LOGIN PASSWORD '...'; mude UID e PWD em %3; depois dê-lhe os direitos "
                            "da empresa: kravelo --actualizar %4 --dono «ficheiro com a ligação do dono».")
                 .arg(++n)
                 .arg(u, inst, dir);
    }
    if (!caixa.isEmpty())
        t += QStringLiteral("\n%1. A caixa do posto: %2 («Caixa %3»), criada agora e associada ao posto em %4 (CAIXA=%2); "
                            "abre a sua própria sessão de caixa.")
                 .arg(++n)
                 .arg(caixa, caixa.mid(2), cfg);
    else
        t += QStringLiteral("\n%1. Uma caixa sua (não partilhe a sessão de caixa de outro posto): %2 "
                            "\"INSERT INTO Contabanco (CodContaB, DescContaB) VALUES ('CX2', 'Caixa 2')\" (um código por posto) e, em %3, "
                            "CAIXA=CX2 (ou, depois de arrancar, «Configurar Posto», separador «Caixa», «Caixa Associada»).")
                 .arg(++n)
                 .arg(pg ? QStringLiteral("como dono da base de dados, psql -c") : QStringLiteral("sqlite3 %1").arg(lig.file), cfg);
    if (!series.isEmpty())
        t += QStringLiteral("\n%1. As séries do posto: %2, criadas agora com os códigos de validação da AT dados; o posto vende nelas "
                            "(SERIE em %3%4).")
                 .arg(++n)
                 .arg(series, cfg,
                      serieNaConfiguracaoDaPasta ? QStringLiteral(", escrito agora no ficheiro que a pasta já tinha: as outras linhas ficaram como estavam")
                                                 : QString());
    else
        t += QStringLiteral("\n%1. Uma série sua de cada tipo de documento de venda que o posto emite (DOCUMENTO... em %2): cada série precisa "
                            "do seu próprio código de validação da AT (ATCUD), comunicado antes da primeira venda. Faça o posto numa "
                            "pasta nova com kravelo --novo-posto <pasta> --de %3 --serie FS=<código de validação da AT> (uma --serie por "
                            "tipo).")
                 .arg(++n)
                 .arg(cfg, de);
    t += QStringLiteral("\n%1. Um código de posto seu em %2 (COD_S=<código>, o código a que os comandos remotos se dirigem), diferente "
                        "do do primeiro posto.")
             .arg(++n)
             .arg(cfg);
    return t;
}

// PostgreSQL, with the owner's file: a login of the new sale point's own (never the first's,
// whose password every till would then share), made by the owner's login and written into the
// folder's connection file; the company's sale rights follow with the structure step. Its
// name, or empty with *porque the server's refusal (an owner without CREATEROLE): the steps
// then name the superuser's command.
platform::ResultadoDe<QString> loginProprio(const QString& dir, const QString& ficheiroDono)
{
    using platform::Resultado;
    const QString inst = QDir(dir).filePath(QStringLiteral("InstDV.txt"));
    const QString plano = DescodificaSenhaLigacao(LerLigacaoInstalacao(dir));
    const db::ConnectionParams posto = db::parseConnectionString(plano);
    QString porque;
    const QString cs = ligacaoDono(plano, ficheiroDono, &porque);
    if (cs.isEmpty()) return Resultado::recusada(porque);
    db::Connection cn;
    if (!cn.Open(cs)) return cn.ultimaFalha();
    // "<database>_posto<n>", the first free name: logins are the server's, shared by its databases.
    QString base = posto.database.toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    base = base.left(40) + QStringLiteral("_posto");
    QString nome;
    for (int n = 2; n < 1000 && nome.isEmpty(); ++n) {
        const QVariant livre = cn.Scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ?)"), {base + QString::number(n)});
        if (!livre.isValid()) return cn.ultimaFalha();
        if (livre.toBool()) nome = base + QString::number(n);
    }
    if (nome.isEmpty()) return Resultado::recusada(QStringLiteral("não há nome livre para o utilizador do posto"));
    static const QLatin1String letras("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString senha;
    for (int i = 0; i < 24; ++i) senha += QChar(letras[QRandomGenerator::system()->bounded(int(letras.size()))]);
    if (cn.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(nome, senha)) < 0) return cn.ultimaFalha();
    QString linha = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4")
                        .arg(db::quoteConnectionValue(posto.host))
                        .arg(posto.port)
                        .arg(db::quoteConnectionValue(posto.database), nome);
    if (!posto.sslMode.isEmpty()) linha += QStringLiteral(";SSL Mode=") + posto.sslMode;
    linha += QStringLiteral(";PWD=") + DV2004RotinasBase::CifraSenhaLigacao(senha);
    if (!escreveLigacao(inst, linha, &porque)) {
        (void)cn.Execute(QStringLiteral("DROP ROLE ") + nome);
        return Resultado::falha(platform::Falha::Motor, porque);
    }
    return nome;
}

// The station files of a further sale point taken from the first one's folder: its settings,
// key lists, list files and table plan (CFG*.txt), so that it sells what the first one sells
// (a shop's own products and tables) from its first start. The first one's own series is not
// taken (the command gives this one its own, or the company's). Why not, or empty.
QString copiaFicheirosPosto(const QString& de, const QString& dir)
{
    // Names matched whatever their letter case (CFGTX.Txt, CFGLTX.txt).
    QSet<QString> copiados;
    for (const QFileInfo& f : QDir(de).entryInfoList({QStringLiteral("CFG*.txt")}, QDir::Files)) {
        if (QFileInfo::exists(QDir(dir).filePath(f.fileName()))) continue;
        copiados.insert(f.fileName());
        QString e;
        const auto bytes = platform::readFile(f.absoluteFilePath(), platform::limits::settings, &e);
        if (!bytes || !platform::writeFile(QDir(dir).filePath(f.fileName()), *bytes, &e)) return e;
    }
    if (!copiados.contains(QStringLiteral("CFGPOSTO.txt"))) return {};
    clsPostoVenda posto;
    posto.setPasta(dir);
    posto.setIndiceConfig(0);
    if (const auto lido = posto.ReadFileCFG(); !lido) return lido.resultado().paraRegisto();
    else MostraLinhasIgnoradas(*lido);
    posto.setSeriePropria(QString());
    if (const platform::Resultado escrito = posto.EscreveDadosCFG(); !escrito) return escrito.paraRegisto();
    return {};
}

// A till of its own for a further sale point, never another's open session: the first free
// "CX<n>" made among the company's treasury accounts (a code another sale point took meanwhile
// is passed over) and named as the folder's till in its settings. Its code, or why not.
platform::ResultadoDe<QString> caixaPropria(const QString& dir)
{
    using platform::Resultado;
    EmpresaDaPasta empresa(dir);
    db::Connection& cn = empresa.cn;
    if (!empresa.ok) return cn.ultimaFalha();
    QString codigo;
    for (int n = 2; n < 1000 && codigo.isEmpty(); ++n) {
        const QString c = QStringLiteral("CX%1").arg(n);
        const int feitas = cn.Execute(QStringLiteral("INSERT INTO Contabanco (CodContaB, DescContaB) SELECT ?, ? WHERE NOT EXISTS "
                                                     "(SELECT 1 FROM Contabanco WHERE CodContaB = ?)"),
                                      {c, QStringLiteral("Caixa %1").arg(n), c});
        if (feitas < 0) return db::falhaDe(cn.ultimaFalha(), QStringLiteral("a caixa do posto não foi criada: "));
        if (feitas == 1) codigo = c;
    }
    if (codigo.isEmpty()) return Resultado::recusada(QStringLiteral("não há código de caixa livre (CX2 a CX999)."));
    clsPostoVenda posto;
    posto.setPasta(dir);
    posto.setIndiceConfig(0);
    if (const auto lido = posto.ReadFileCFG(); !lido) return lido.resultado();
    else MostraLinhasIgnoradas(*lido);
    posto.setCaixaCodigo(codigo);
    if (const Resultado escrito = posto.EscreveDadosCFG(); !escrito) return escrito;
    return codigo;
}

// The new sale point's own series, one of each type given with the validation code the AT gave
// it: made beside the company's open series of the type, all in one unit, under one series
// name none of those types has or had (restored away), and named as the folder's series in its
// settings (the folder's own settings file keeps every other line; *propriaJaTinha then set).
// On a server the series are made by the owner (ficheiroDono): a series' code is his or a
// supervisor's to write. Their names ("FS B (AB12CD34), ..."), or why not.
platform::ResultadoDe<QString> seriesProprias(const QString& dir, const QList<QPair<QString, QString>>& dadas, bool escreveConfiguracao,
                                              bool* propriaJaTinha = nullptr, const QString& ficheiroDono = {})
{
    using platform::Resultado;
    QString dono;
    if (!ficheiroDono.isEmpty()) {
        QString porque;
        dono = ligacaoDono(DescodificaSenhaLigacao(LerLigacaoInstalacao(dir)), ficheiroDono, &porque);
        if (dono.isEmpty()) return Resultado::recusada(porque);
    }
    EmpresaDaPasta empresa(dir, dono);
    db::Connection& cn = empresa.cn;
    if (!empresa.ok) return cn.ultimaFalha();
    const platform::ResultadoDe<QList<documents::SerieVenda>> lidas = documents::SeriesVenda(cn);
    if (!lidas) return lidas.resultado();
    const QList<documents::SerieVenda>& existentes = *lidas;
    QHash<QString, qint32> modelo;
    QSet<QString> usadas;
    QStringList tipos;
    for (const auto& [tipo, codigo] : dadas) tipos << tipo.trimmed().toUpper();
    for (const documents::SerieVenda& s : existentes) {
        if (!tipos.contains(s.codigo.toUpper())) continue;
        usadas.insert(s.serie.toUpper());
        if (!s.parada && !modelo.contains(s.codigo.toUpper())) modelo.insert(s.codigo.toUpper(), s.id);
    }
    for (const QString& tipo : tipos)
        if (!modelo.contains(tipo)) return Resultado::recusada(QStringLiteral("o tipo %1 não tem uma série aberta de que fazer a do posto.").arg(tipo));
    if (cn.TableExists(QStringLiteral("HistoricoRestauros"))) {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT CodTipoDoc, SerieTipoDoc FROM HistoricoRestauros"));
        if (!rs.ok()) return cn.ultimaFalha();
        for (; !rs.Eof(); rs.MoveNext())
            if (tipos.contains(rs.Text(0).trimmed().toUpper())) usadas.insert(rs.Text(1).trimmed().toUpper());
    }
    QString serie;
    for (char l = 'B'; l <= 'Z' && serie.isEmpty(); ++l)
        if (!usadas.contains(QString(QChar::fromLatin1(l)))) serie = QString(QChar::fromLatin1(l));
    if (serie.isEmpty()) return Resultado::recusada(QStringLiteral("não há letra de série livre (B a Z) para estes tipos."));
    QStringList feitas;
    {
        db::Transaccao t(cn);
        if (!t.ok()) return cn.ultimaFalha();
        for (const auto& [tipo, codigo] : dadas) {
            if (const auto feita = documents::SerieDoPosto(cn, modelo.value(tipo.trimmed().toUpper()), serie, codigo, QString()); !feita)
                return feita.resultado().comContexto(QStringLiteral("a série %1 %2 não foi criada").arg(tipo.trimmed().toUpper(), serie));
            feitas << QStringLiteral("%1 %2 (%3)").arg(tipo.trimmed().toUpper(), serie, codigo.trimmed().toUpper());
        }
        if (!t.Commit()) return cn.ultimaFalha();
    }
    const QString texto = feitas.join(QStringLiteral(", "));
    clsPostoVenda posto;
    posto.setPasta(dir);
    posto.setIndiceConfig(0);
    if (!escreveConfiguracao) {
        // The folder's own settings: their SERIE line alone, every other as it was.
        if (const Resultado escrita = posto.EscreveChaveCFG(QStringLiteral("SERIE"), serie); !escrita)
            return Resultado::falha(escrita.tipo(), QStringLiteral("as séries %1 foram criadas, mas SERIE=%2 não foi escrito: %3").arg(texto, serie, escrita.texto()),
                                    escrita.textoMotor());
        if (propriaJaTinha) *propriaJaTinha = true;
        return texto;
    }
    const auto semConfiguracao = [&](const Resultado& f) {
        return Resultado::falha(f.tipo(), QStringLiteral("as séries %1 foram criadas, mas: %2").arg(texto, f.texto()), f.textoMotor());
    };
    if (const auto lido = posto.ReadFileCFG(); !lido) return semConfiguracao(lido.resultado());
    else MostraLinhasIgnoradas(*lido);
    posto.setSeriePropria(serie);
    if (const Resultado escrito = posto.EscreveDadosCFG(); !escrito) return semConfiguracao(escrito);
    return texto;
}

// A further sale point of an existing company, made from the first one's folder (and, from
// another machine, a copy of its settings folder): its connection file and signing keys
// copied, the key's pass phrase kept under this machine's secret, then the station's own files
// as the demo makes them, keeping the company. Nothing the new folder already has is replaced.
int criarPosto(const QString& folder, const QString& origem, const QString& definicoesOrigem, const QString& dono,
               const QList<QPair<QString, QString>>& series)
{
    const QString dir = QDir(folder).absolutePath(), de = QDir(origem).absolutePath();
    auto falha = [](const QString& e) {
        mainEscreve(stderr, QStringLiteral("Não foi possível preparar o posto: %1").arg(e));
        return int(ErroDemo);
    };
    const QStringList ficheiros{QStringLiteral("InstDV.txt"), QStringLiteral("mykeyEnc.pem"), QStringLiteral("mykeyPU.pem")};
    for (const QString& f : ficheiros) {
        if (!QFileInfo(QDir(de).filePath(f)).isFile()) return falha(QStringLiteral("falta %1 em %2.").arg(f, de));
        if (QFileInfo::exists(QDir(dir).filePath(f))) return falha(QStringLiteral("%1 já tem %2, que não é substituído.").arg(dir, f));
    }
    // The pass phrase as the first sale point keeps it, opened with that folder's own secret.
    QString frase;
    quint32 codigo = 0;
    if (!definicoesOrigem.isEmpty()) {
        const QByteArray antes = qgetenv("KRAVELO_SETTINGS_DIR");
        qputenv("KRAVELO_SETTINGS_DIR", QFile::encodeName(QDir(definicoesOrigem).absolutePath()));
        const QString problema = DefinicoesAssinatura::ProblemaFrase(de);
        frase = DefinicoesAssinatura::Frase(de);
        codigo = DefinicoesAssinatura::CodigoChave(de);
        if (antes.isNull()) qunsetenv("KRAVELO_SETTINGS_DIR");
        else qputenv("KRAVELO_SETTINGS_DIR", antes);
        if (!problema.isEmpty()) return falha(problema);
        if (frase.isEmpty() || codigo == 0)
            return falha(QStringLiteral("as definições %1 não têm a frase da chave de assinatura.").arg(definicoesOrigem));
    } else if (DefinicoesAssinatura::ProblemaFrase(de).isEmpty()) {
        // The same user: the first folder's phrase, kept for this folder too.
        frase = DefinicoesAssinatura::Frase(de);
        codigo = DefinicoesAssinatura::CodigoChave(de);
    }
    // On a server a series' code is written by its owner (or a supervisor, on the screens): asked before anything is made.
    const bool naBase = db::parseConnectionString(DescodificaSenhaLigacao(LerLigacaoInstalacao(de))).engine == db::Engine::PostgreSQL;
    if (naBase && !series.isEmpty() && dono.isEmpty())
        return falha(QStringLiteral("--serie num posto ligado a um servidor precisa de --dono <ficheiro com a ligação do dono da base de dados>: o código "
                                    "de validação da AT de uma série só é escrito pelo dono ou por um supervisor."));
    if (!QDir().mkpath(dir)) return falha(QStringLiteral("a pasta %1 não se pode criar.").arg(dir));
    for (const QString& f : ficheiros) {
        QString e;
        const auto bytes = platform::readFile(QDir(de).filePath(f), platform::limits::key, &e);
        if (!bytes || !platform::writeFile(QDir(dir).filePath(f), *bytes, &e)) return falha(e);
        QFile::setPermissions(QDir(dir).filePath(f), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!frase.isEmpty()) {
        if (const platform::Resultado r = DefinicoesAssinatura::GuardarFrase(frase, codigo, dir); !r) return falha(r.paraRegisto());
    }
    // The settings this command writes get a till of their own; a folder's own are kept.
    const bool temConfiguracao = QFileInfo::exists(QDir(dir).filePath(QStringLiteral("CFGPOSTO.txt")));
    QString login, semLogin;
    if (!dono.isEmpty() && db::parseConnectionString(DescodificaSenhaLigacao(LerLigacaoInstalacao(dir))).engine == db::Engine::PostgreSQL) {
        // The server's refusal (an owner without CREATEROLE) goes into the steps the text names.
        const platform::ResultadoDe<QString> proprio = loginProprio(dir, dono);
        if (proprio) login = *proprio;
        else semLogin = proprio.resultado().paraRegisto();
    }
    if (!temConfiguracao)
        if (const QString e = copiaFicheirosPosto(de, dir); !e.isEmpty()) return falha(e);
    const int r = criarDemo(dir, dono, true);
    if (r != Ok) return r;
    QString caixa;
    if (!temConfiguracao) {
        const platform::ResultadoDe<QString> feita = caixaPropria(dir);
        if (!feita) return falha(db::maskPassword(feita.resultado().paraRegisto()));
        caixa = *feita;
    }
    bool serieNaSua = false;
    QString proprias;
    if (!series.isEmpty()) {
        const platform::ResultadoDe<QString> feitas = seriesProprias(dir, series, !temConfiguracao, &serieNaSua, naBase ? dono : QString());
        if (!feitas) return falha(db::maskPassword(feitas.resultado().paraRegisto()));
        proprias = *feitas;
    }
    static_cast<void>(registaPostoDaPasta(dir, dono));
    mainEscreve(stdout, textoNovoPosto(dir, de, caixa, login, semLogin, proprias, serieNaSua));
    return r;
}

// The shop's staff and tables made after its company (no screen of the program makes an
// operator): on PostgreSQL by the owner's login, on SQLite on the sale point's file; each
// operator's password read as the supervisor's at the making; the new tables written into this
// folder's tables list too, so the tables screen shows what was made.
int acrescentar(const QString& folder, QList<EmpresaPropria::Operador> operadores, const QString& mesasDadas, const QString& ficheiroDono,
                const QList<QPair<QString, QString>>& series)
{
    const QString dir = QDir(folder).absolutePath();
    if (operadores.isEmpty() && mesasDadas.isEmpty() && series.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("--acrescentar precisa de --operador <código>,<nome>[,supervisor], de --mesas <quantas ou nomes> "
                                           "ou de --serie <tipo>=<código de validação da AT>."));
        return ErroUso;
    }
    if (const QString r = EmpresaPropria::RecusaSeries(series); !r.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("Nada foi criado:\n") + r);
        return ErroUso;
    }
    int saida = Ok;
    const QString cs = ligacaoDoComando(dir, ficheiroDono, QStringLiteral("--acrescentar"), &saida);
    if (cs.isEmpty()) return saida;
    QDir::setCurrent(dir);
    db::Connection cn;
    if (!cn.Open(cs)) {
        mainEscreve(stderr, QStringLiteral("Não foi possível ligar à base de dados: %1").arg(db::maskPassword(cn.lastError())));
        return ErroLigacao;
    }
    const platform::ResultadoDe<QStringList> antes = EmpresaPropria::ListaMesas(cn);
    if (!antes) {
        mainEscreve(stderr, QStringLiteral("Não foi possível ler as mesas da empresa: %1").arg(db::maskPassword(antes.resultado().paraRegisto())));
        return ErroLigacao;
    }
    QStringList mesas;
    if (!mesasDadas.isEmpty()) {
        QString erro;
        // A count goes on from the tables there are.
        mesas = EmpresaPropria::MesasDe(mesasDadas, int(antes->size()), &erro);
        if (mesas.isEmpty()) {
            mainEscreve(stderr, erro);
            return ErroUso;
        }
    }
    for (EmpresaPropria::Operador& o : operadores) o.senha = QStringLiteral("????");
    // Refused before any password is asked: a name a table has, as a code an operator has.
    const platform::ResultadoDe<QStringList> nomesMesas = EmpresaPropria::NomesMesas(cn);
    if (const QString r = EmpresaPropria::RecusaPessoal(operadores, mesas, {}, nomesMesas ? *nomesMesas : QStringList()); !r.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("Nada foi criado:\n") + r);
        return ErroUso;
    }
    QString erro;
    for (EmpresaPropria::Operador& o : operadores)
        if ((o.senha = senhaDaEntrada(o.codigo, &erro, QStringLiteral("operador"))).isEmpty()) {
            mainEscreve(stderr, erro);
            return ErroUso;
        }
    // The series first: a code refused leaves the staff and tables unmade too.
    if (const platform::Resultado r = EmpresaPropria::AcrescentaSeries(cn, series); !r) {
        mainEscreve(stderr, QStringLiteral("Nada foi criado: %1").arg(db::maskPassword(r.paraRegisto())));
        return r.tipo() == platform::Falha::Recusada ? int(ErroUso) : int(ErroLigacao);
    }
    QStringList feito;
    for (const auto& [tipo, codigo] : series)
        feito << QStringLiteral("série %1 A com o código de validação %2").arg(tipo.trimmed().toUpper(), codigo.trimmed().toUpper());
    if (operadores.isEmpty() && mesas.isEmpty()) {
        mainEscreve(stdout, QStringLiteral("Criados: %1.").arg(feito.join(QStringLiteral("; "))));
        return Ok;
    }
    if (const platform::Resultado r = EmpresaPropria::AcrescentaPessoal(cn, operadores, mesas); !r) {
        mainEscreve(stderr, QStringLiteral("Nada foi criado: %1").arg(db::maskPassword(r.paraRegisto())));
        return r.tipo() == platform::Falha::Recusada ? int(ErroUso) : int(ErroLigacao);
    }
    // On the server the passwords become the verifiers the login asks for, and the levels known.
    if (const platform::Resultado r = EntradaUtilizador::PreparaDoDono(cn); !r)
        mainEscreve(stderr, db::maskPassword(r.paraRegisto()));
    for (const EmpresaPropria::Operador& o : operadores) feito << QStringLiteral("operador %1").arg(o.codigo.trimmed().toUpper());
    if (!mesas.isEmpty()) {
        const platform::ResultadoDe<QStringList> depois = EmpresaPropria::ListaMesas(cn);
        QStringList novas = depois ? *depois : QStringList();
        for (const QString& l : *antes) novas.removeAll(l);
        clsPostoVenda posto;
        posto.setPasta(dir);
        posto.setIndiceConfig(0);
        const QString lista = QDir(dir).filePath(posto.FileMesas() + QStringLiteral(".Txt"));
        QString e;
        const std::optional<QStringList> tinha = platform::TextFile::readLines(lista, &e);
        if (!depois || !tinha || !platform::TextFile::writeLines(lista, *tinha + novas, false, &e)) {
            mainEscreve(stderr, QStringLiteral("As mesas %1 foram criadas, mas não entraram na lista de mesas %2: %3. Acrescente-as em «Lista de "
                                               "Produtos e Mesas», «Mesas», «Importar».")
                                    .arg(mesas.join(QStringLiteral(", ")), lista, depois ? e : depois.resultado().paraRegisto()));
            return ErroFicheiro;
        }
        feito << QStringLiteral("mesas %1 (na lista de mesas %2; nos outros postos, «Lista de Produtos e Mesas», «Mesas», «Importar»)")
                     .arg(mesas.join(QStringLiteral(", ")), lista);
    }
    mainEscreve(stdout, QStringLiteral("Criados: %1.").arg(feito.join(QStringLiteral("; "))));
    return Ok;
}

// The connection failure screen, modal; the caller ends the program after it.
void mostraFalhaLigacao(const QString& dsn, const QString& dica = QString())
{
    frm2004Erro f;
    f.lblOBDC->setText(dica.isEmpty() ? dsn : dsn + QStringLiteral("\n\n") + dica);
    f.exec();
}

// What a folder with no company of its own needs: the command that makes the shop's, or the demo.
QString comoCriarEmpresa(const QString& pasta)
{
    return QStringLiteral("A pasta %1 não tem empresa. Para criar a da sua loja: kravelo --nova-empresa %1 --nome \"<nome>\" --nif <NIF> "
                          "--morada \"<morada>\" --codigo-postal \"<código postal>\" --localidade <localidade> --serie FS=<código de "
                          "validação da AT> (e as outras séries; a senha do supervisor é pedida). Para experimentar o programa: "
                          "kravelo --create-demo %1.")
        .arg(pasta);
}

// The command line the program takes, as `--help` prints it.
QString usoDoPrograma()
{
    return QStringLiteral(
        "Utilização: kravelo [--posto <pasta do posto>] [U:[<código>]] [AUTO] [PROD] [FTETESTE]\n"
        "  Sem opções, abre o posto de venda da pasta ./demo (ou a de KRAVELO_POSTO).\n"
        "  U:[<código>]                                  entra com esse operador, sem o ecrã de entrada\n"
        "  AUTO                                          mostra primeiro uma janela com um botão de arranque\n"
        "  PROD                                          posto de produção (sem sessão de caixa)\n"
        "  FTETESTE                                      a ferramenta de assinatura de PDF em modo de teste\n"
        "  --create-demo <pasta> [--dono <ficheiro>]   cria a empresa de demonstração\n"
        "  --nova-empresa <pasta> --nome \"<nome>\" --nif <NIF> --morada \"<morada>\" --codigo-postal \"<código postal>\"\n"
        "      --localidade <localidade> --serie <tipo>=<código de validação da AT> [--serie ...] [--supervisor <código>]\n"
        "      [--nome-supervisor \"<nome>\"] [--operador <código>,\"<nome>\"[,supervisor] ...] [--mesas <quantas, ou nomes>]\n"
        "      [--dono <ficheiro>]                      cria a empresa da sua loja (as senhas são pedidas)\n"
        "  --acrescentar <pasta> [--operador <código>,\"<nome>\"[,supervisor] ...] [--mesas <quantas, ou nomes>]\n"
        "      [--serie <tipo>=<código de validação da AT> ...] [--dono <ficheiro>]\n"
        "                                                acrescenta operadores, mesas e os códigos das séries em falta\n"
        "  --novo-posto <pasta> --de <pasta do primeiro posto> [--definicoes-de <pasta>] [--dono <ficheiro>]\n"
        "      [--serie <tipo>=<código de validação da AT> ...]   acrescenta um posto\n"
        "  --actualizar <pasta> --dono <ficheiro>        actualiza a estrutura e os direitos (PostgreSQL)\n"
        "  --copia <ficheiro> --posto <pasta> [--dono <ficheiro>]   faz uma cópia de segurança\n"
        "  --repor <ficheiro> --posto <pasta> [--dono <ficheiro>] [--de-fora] [--confirmo <código>]\n"
        "                                                repõe uma cópia de segurança\n"
        "  --levantar-espera <código> --posto <pasta> [--dono <ficheiro>]   levanta a espera de um operador\n"
        "  --verificar-assinaturas [--posto <pasta>]     confere as assinaturas dos documentos\n"
        "  --help, -h                                    mostra esta ajuda e termina\n"
        "  --dono <ficheiro>: a ligação do dono da base de dados, só em PostgreSQL (em SQLite não é precisa).");
}

} // namespace

int Programa::Entrada(int argc, char** argv)
{
    // Restored on the way out only for a program run inside another process (the tests'):
    // a program of its own ends with the process.
    const struct Mascara {
        unsigned anterior = PastaPrivada::RestringeCriacao();
        ~Mascara() { PastaPrivada::RepoeCriacao(anterior); }
    } mascara;
    crypto::memoriaOpenSSLForaDoSanitizador();
    widgets::tomaAvisoImagem();
    // The engine set up before anything of the process opens a database file.
    db::sqlite::configuraMotor();
    // A backup taken on the owner's word is checked for signed documents the company's key
    // does not confirm (another company's) before the restore takes them.
    CopiaSeguranca::DefineVerificaAssinados([](db::Connection& cn) -> platform::ResultadoDe<QStringList> {
        const platform::ResultadoDe<CadeiaSerie::Verificados> vistos = CadeiaSerie::verificaTudo(cn);
        if (!vistos) return vistos.resultado();
        return vistos->falhas;
    });
    PastaPrivada::LimitaFicheirosCore();
    const bool headless = semEcra();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    preparaPastaExecucao();
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas();
    widgets::instalaJanelasPorCima();
    // Qt's own texts (file and print dialogs, standard keys) in Portuguese: Portugal's
    // catalogue first, Brazil's for what it lacks.
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_PT"}) {
        auto* t = new QTranslator(&app);
        if (t->load(QString::fromLatin1(nome), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) QApplication::installTranslator(t);
        else delete t;
    }
    QApplication::installTranslator(new TraducaoPropria(&app)); // asked first: mends their typos
    ServicosPrograma servicos(headless);
    base::instalaServicos(&servicos);
    // A call that waits on the database server says so on the screen, with a cancel.
    AvisoEsperaServidor avisoEspera;
    if (!headless) db::Connection::setAvisoEspera(&avisoEspera);
    const struct Desinstala {
        ~Desinstala()
        {
            db::Connection::setAvisoEspera(nullptr);
            // The outside programs left running end with the program, however it ends.
            DV2004RotinasBase::TerminaFerramentas();
        }
    } desinstala;
    OrigensProducao origens;
    documents::instalaOrigens(&origens);
    QApplication::setApplicationName(QString::fromLatin1(TituloPrograma));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3").arg(VersaoMaior).arg(VersaoMenor).arg(VersaoRevisao));

    QString posto = qEnvironmentVariable("KRAVELO_POSTO");
    QString demo, novoPosto, origemPosto, definicoesOrigem, actualiza, dono, repoe, confirmo, levantaEspera, novaEmpresa, copia;
    EmpresaPropria::Dados propria;
    QString mesasDadas, acrescenta;
    bool verificaAssinaturas = false;
    bool deFora = false;
    QStringList resto;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h" || a == u"--ajuda") {
            mainEscreve(stdout, usoDoPrograma());
            return 0;
        }
        if (a == u"--posto" || a == u"--create-demo" || a == u"--novo-posto" || a == u"--de" || a == u"--definicoes-de" || a == u"--actualizar"
            || a == u"--dono" || a == u"--repor" || a == u"--confirmo" || a == u"--levantar-espera" || a == u"--copia" || a == u"--copiar") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                mainEscreve(stderr, a == u"--dono" || a == u"--repor" || a == u"--copia" || a == u"--copiar" ? QStringLiteral("Falta o ficheiro depois de %1.").arg(a)
                                    : a == u"--confirmo"              ? QStringLiteral("Falta o código depois de --confirmo.")
                                    : a == u"--levantar-espera"       ? QStringLiteral("Falta o código do utilizador depois de --levantar-espera.")
                                                                      : QStringLiteral("Falta a pasta depois de %1.").arg(a));
                return ErroUso;
            }
            QString& alvo = a == u"--posto"         ? posto
                          : a == u"--create-demo"   ? demo
                          : a == u"--novo-posto"    ? novoPosto
                          : a == u"--de"            ? origemPosto
                          : a == u"--definicoes-de" ? definicoesOrigem
                          : a == u"--actualizar"    ? actualiza
                          : a == u"--repor"         ? repoe
                          : a == u"--confirmo"      ? confirmo
                          : a == u"--levantar-espera" ? levantaEspera
                          : a == u"--copia" || a == u"--copiar" ? copia
                                                    : dono;
            alvo = args[++i];
        } else if (a == u"--nova-empresa" || a == u"--nome" || a == u"--nif" || a == u"--morada" || a == u"--codigo-postal" || a == u"--localidade"
                   || a == u"--supervisor" || a == u"--nome-supervisor" || a == u"--serie" || a == u"--operador" || a == u"--mesas"
                   || a == u"--acrescentar") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                mainEscreve(stderr, a == u"--nova-empresa" || a == u"--acrescentar" ? QStringLiteral("Falta a pasta depois de %1.").arg(a)
                                                           : QStringLiteral("Falta o valor depois de %1.").arg(a));
                return ErroUso;
            }
            const QString v = args[++i];
            if (a == u"--serie") {
                const qsizetype igual = v.indexOf(u'=');
                if (igual <= 0) {
                    mainEscreve(stderr, QStringLiteral("--serie espera <tipo>=<código de validação da AT> (por exemplo FS=AB12CD34), não %1.").arg(v));
                    return ErroUso;
                }
                propria.series.append({v.left(igual), v.mid(igual + 1)});
            } else if (a == u"--operador") {
                QString erro;
                const EmpresaPropria::Operador o = EmpresaPropria::OperadorDe(v, &erro);
                if (o.codigo.isEmpty()) {
                    mainEscreve(stderr, erro);
                    return ErroUso;
                }
                propria.operadores << o;
            } else if (a == u"--mesas") {
                mesasDadas = v;
            } else if (a == u"--acrescentar") {
                acrescenta = v;
            } else {
                QString& alvo = a == u"--nova-empresa"      ? novaEmpresa
                              : a == u"--nome"              ? propria.nome
                              : a == u"--nif"               ? propria.nif
                              : a == u"--morada"            ? propria.morada
                              : a == u"--codigo-postal"     ? propria.codigoPostal
                              : a == u"--localidade"        ? propria.localidade
                              : a == u"--supervisor"        ? propria.supervisor
                                                            : propria.nomeSupervisor;
                alvo = v;
            }
        } else if (a == u"--verificar-assinaturas") {
            verificaAssinaturas = true;
        } else if (a == SeloCopia::kOpcaoDeFora) {
            deFora = true;
        } else if (a.startsWith(QStringLiteral("--posto="))) {
            posto = a.mid(8);
        } else {
            resto << a;
        }
    }
    if (!novoPosto.isEmpty()) {
        if (origemPosto.isEmpty()) {
            mainEscreve(stderr, QStringLiteral("--novo-posto precisa de --de <pasta do primeiro posto>."));
            return ErroUso;
        }
        // Refused before anything of the new sale point is made.
        QString r = EmpresaPropria::RecusaSeries(propria.series);
        // Receipts are numbered in the company's one series, whatever the sale point.
        for (const auto& [tipo, codigo] : propria.series)
            if (tipo.trimmed().toUpper() == u"RE") r += (r.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Os recibos (RE) não têm série por posto.");
        if (!r.isEmpty()) {
            mainEscreve(stderr, QStringLiteral("Nada foi criado:\n") + r);
            return ErroUso;
        }
        return criarPosto(novoPosto, origemPosto, definicoesOrigem, dono, propria.series);
    }
    if (!demo.isEmpty()) return criarDemo(demo, dono);
    if (!acrescenta.isEmpty()) return acrescentar(acrescenta, propria.operadores, mesasDadas, dono, propria.series);
    if (!novaEmpresa.isEmpty()) {
        if (!mesasDadas.isEmpty()) {
            QString erro;
            propria.mesas = EmpresaPropria::MesasDe(mesasDadas, 0, &erro);
            if (propria.mesas.isEmpty()) {
                mainEscreve(stderr, erro);
                return ErroUso;
            }
        }
        // Refused before the passwords are asked for, and again by the making itself.
        propria.senha = QStringLiteral("????");
        for (EmpresaPropria::Operador& o : propria.operadores) o.senha = QStringLiteral("????");
        if (const QString r = EmpresaPropria::Recusa(propria); !r.isEmpty()) {
            mainEscreve(stderr, QStringLiteral("Nada foi criado:\n") + r);
            return ErroUso;
        }
        QString erro;
        propria.senha = senhaDaEntrada(propria.supervisor.trimmed().toUpper(), &erro);
        if (propria.senha.isEmpty()) {
            mainEscreve(stderr, erro);
            return ErroUso;
        }
        // Each operator's after it, in the order given.
        for (EmpresaPropria::Operador& o : propria.operadores)
            if ((o.senha = senhaDaEntrada(o.codigo, &erro, QStringLiteral("operador"))).isEmpty()) {
                mainEscreve(stderr, erro);
                return ErroUso;
            }
        if (const QString r = EmpresaPropria::Recusa(propria); !r.isEmpty()) {
            mainEscreve(stderr, QStringLiteral("Nada foi criado:\n") + r);
            return ErroUso;
        }
        return criarDemo(novaEmpresa, dono, false, &propria);
    }
    if (!actualiza.isEmpty()) {
        if (dono.isEmpty()) {
            mainEscreve(stderr, QStringLiteral("--actualizar precisa de --dono <ficheiro com a ligação do dono da base de dados>."));
            return ErroUso;
        }
        return actualizar(actualiza, dono);
    }
    if (deFora && repoe.isEmpty()) {
        mainEscreve(stderr, QStringLiteral("%1 só serve com --repor.").arg(SeloCopia::kOpcaoDeFora));
        return ErroUso;
    }
    if (!copia.isEmpty()) return fazerCopia(posto.isEmpty() ? QDir::current().filePath(QStringLiteral("demo")) : posto, copia, dono);
    if (!repoe.isEmpty())
        return reporCopia(posto.isEmpty() ? QDir::current().filePath(QStringLiteral("demo")) : posto, repoe, dono, confirmo, deFora);

    if (verificaAssinaturas) return verificarAssinaturas(posto.isEmpty() ? QDir::current().filePath(QStringLiteral("demo")) : posto);
    if (!levantaEspera.isEmpty())
        return levantarEspera(posto.isEmpty() ? QDir::current().filePath(QStringLiteral("demo")) : posto, levantaEspera, dono);
    if (posto.isEmpty()) posto = QDir::current().filePath(QStringLiteral("demo"));
    // By its real path: the files written in it are then never reached through a link.
    const QString canonica = QFileInfo(posto).canonicalFilePath();
    const QString pasta = canonica.isEmpty() ? QDir(posto).absolutePath() : canonica;
    Valores().PastaPrograma = pasta;
    DefineAjudas(pasta);

    const QString dsnVazio = frm2004Erro::TextoLigacao(QString());
    if (!QFileInfo(pasta).isDir()) {
        mainEscreve(stderr, QStringLiteral("A pasta do posto de venda não existe: %1").arg(pasta));
        mainEscreve(stderr, comoCriarEmpresa(pasta));
        if (!headless) mostraFalhaLigacao(dsnVazio, comoCriarEmpresa(pasta));
        return ErroFicheiro;
    }
    // The sale point folder is the program's folder: relative paths of its files start there.
    QDir::setCurrent(pasta);
    reparaModos(pasta);
    const platform::ResultadoDe<QString> ligacao = LerFicheiroLigacao(QStringLiteral("OBDC"), QString(), pasta);
    if (!ligacao) {
        mainEscreve(stderr, QStringLiteral("O ficheiro de ligação %1 não existe, não se pode ler ou está vazio.")
                            .arg(QDir(pasta).filePath(QStringLiteral("InstDV.txt"))));
        mainEscreve(stderr, ligacao.resultado().paraRegisto());
        // A folder without its connection file has no company yet: the start says how to make one.
        const bool semEmpresa = !QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("InstDV.txt")));
        if (semEmpresa) mainEscreve(stderr, comoCriarEmpresa(pasta));
        if (!headless) mostraFalhaLigacao(dsnVazio, semEmpresa ? comoCriarEmpresa(pasta) : QString());
        return ErroFicheiro;
    }

    Principal::Ecras ecras;
    if (headless) {
        ecras.splash = false;
        ecras.loginAntes = false;
    } else {
        ui::InstalaDialogos();
        clsProduto::InstalaPedidoLote(&frmLoteNumero::Pede);
        ecras.fim = [](const QString& texto) { MostraInfo(texto, QString::fromLatin1(TituloPrograma), 1); };
    }
    if (!headless) ecras.ecraVenda = Principal::EcraVenda;
    return Principal::Main(pasta, LinhaComando(resto), ecras);
}
