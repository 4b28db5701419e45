#include "base/BaseDadosEmpresa.h"
#include "base/CopiaSeguranca.h"
#include "platform/SafeFile.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DocumentosAssinados.h"
#include "db/LacoFicheiro.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/SqliteFuncoes.h"
#include "db/TipoFalha.h"
#include "db/UpgradeSteps.h"
#include "platform/MotivoFalha.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <future>
#include <map>
#include <mutex>
#include <QUuid>
#include <optional>

namespace base {

namespace {
using platform::Resultado;

constexpr qint64 kEsperaEstruturaMs = 120000;

// The words of KvOrdemTexto put back as they should be (inside the caller's unit); false with
// the connection's failure.
bool poeOrdemTexto(db::Connection& cn)
{
    // Sorted by the shell's rules the accented words go after "zebra"; by the program's they
    // sit among the others, so a look-up by the program's rules in an index built by the
    // shell's finds nothing.
    if (cn.Execute(QStringLiteral("DELETE FROM KvOrdemTexto")) < 0
        || cn.Execute(QStringLiteral("INSERT INTO KvOrdemTexto (Texto) VALUES ('abacate'), ('Ábaco'), ('bola'), ('casa'), ('Éter'), ('zebra')")) < 0)
        return false;
    return true;
}

QString assinaturaGuardada(db::Connection& cn)
{
    const QString sql = QStringLiteral("SELECT Assinatura FROM EstruturaBD");
    // A database older than the table: nothing stored.
    const QString existe = cn.engine() == db::Engine::SQLite
                               ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'EstruturaBD' COLLATE NOCASE")
                               : QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                                                "AND relname = 'estruturabd' AND relkind = 'r'");
    if (!cn.Scalar(existe).isValid()) return {};
    return cn.Scalar(sql).toString();
}

// A company made before the seed had the exemption reasons gets them with its next upgrade.
Resultado completaIsencoes(db::Connection& cn);

// The declarations and the upgrade steps: a version that adds either brings the database up.
// Pure work on what this build declares, so made once per engine and process.
QString calculaAssinaturaEstrutura(db::Engine e)
{
    db::SchemaSet schema;
    db::declareAllTables(schema);
    return QString::fromLatin1(
        QCryptographicHash::hash((db::schemaSignature(schema, e) + u'\n' + db::upgradeStepMarkers().join(u'\n')).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
}

std::shared_future<QString> assinaturaEstrutura(db::Engine e, std::launch como)
{
    static std::mutex m;
    static std::map<int, std::shared_future<QString>> porMotor;
    const std::lock_guard<std::mutex> l(m);
    std::shared_future<QString>& f = porMotor[int(e)];
    if (!f.valid()) f = std::async(como, calculaAssinaturaEstrutura, e).share();
    return f;
}
} // namespace

namespace {
platform::ResultadoDe<QStringList> completaEstrutura(db::Connection& cn, bool nova);
} // namespace

platform::ResultadoDe<QStringList> CompletaEstruturaEmpresa(db::Connection& cn) { return completaEstrutura(cn, false); }

namespace {
platform::ResultadoDe<QStringList> completaEstrutura(db::Connection& cn, bool nova)
{
    const QString assinatura = AssinaturaEstrutura(cn.engine());
    const auto falha = [](const Resultado& f) {
        return db::falhaDe(f, QStringLiteral("Não foi possível actualizar a estrutura da base de dados: "));
    };
    const auto falhaMotor = [&] { return falha(cn.ultimaFalha()); };
    const bool dono = db::podeMudarEstrutura(cn);
    if (assinaturaGuardada(cn) == assinatura) {
        // The structure as this version makes it: the guard of signed documents is still
        // confirmed whole (an outside tool may have dropped, disabled or rewritten a trigger).
        db::confereProteccaoAssinados(cn);
        // Started as the owner: the rights given again (a role or a table added since by hand).
        if (!dono || cn.engine() != db::Engine::PostgreSQL) return QStringList();
        db::Transaccao t(cn);
        if (!t.ok()) return falhaMotor();
        if (const Resultado r = db::aplicaDireitos(cn); !r) return falha(r);
        if (!t.Commit()) return falhaMotor();
        return QStringList();
    }
    // A sale point's role may not change the structure: it says who must.
    if (!dono) return Resultado::recusada(db::mensagemSoDono(cn));
    // A sale point that starts while another brings the structure up waits for it: the other
    // holds the file's write lock for the whole upgrade, which on a large file or a busy
    // machine outlasts one busy wait. Two minutes at most.
    std::optional<db::Transaccao> unidade;
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        unidade.emplace(cn);
        if (unidade->ok()) break;
        if (!db::EmUsoPorOutro(db::DbError(cn.lastErrorNumber(), cn.lastError())) || espera.elapsed() > kEsperaEstruturaMs)
            return falhaMotor();
        unidade.reset();
    }
    db::Transaccao& t = *unidade;
    // One sale point at a time; the one that waited finds the work done.
    if (cn.engine() == db::Engine::PostgreSQL
        && cn.Execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('kravelo-estrutura'))")) < 0)
        return falhaMotor();
    if (assinaturaGuardada(cn) == assinatura) {
        if (!t.Commit()) return falhaMotor();
        return QStringList();
    }
    QStringList feito;
    db::SchemaSet schema;
    db::declareAllTables(schema);
    if (const Resultado r = db::completeTables(cn, schema, &feito); !r) return falha(r);
    // Then the upgrade steps the database has not had, as a new database gets them.
    if (const Resultado r = db::runUpgradeSteps(cn); !r) return falha(r);
    // A new company has the exemption reasons from its seed (the demo's, a shop's own); one made
    // before gets those it lacks.
    if (!nova)
        if (const Resultado r = completaIsencoes(cn); !r) return falha(r);
    // The mark is made once and kept: a backup of this database carries it.
    const QVariant marcas = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM MarcaBaseDados"));
    if (!marcas.isValid()) return falhaMotor();
    if (marcas.toInt() == 0
        && cn.Execute(QStringLiteral("INSERT INTO MarcaBaseDados (Marca) VALUES (?)"), {QUuid::createUuid().toString(QUuid::WithoutBraces)}) < 0)
        return falhaMotor();
    // SQLite: the mark in the file's header, by which a connection knows its company's file.
    if (const Resultado r = db::laco::marcaEmpresa(cn); !r) return falha(r);
    if (cn.engine() == db::Engine::SQLite && !poeOrdemTexto(cn)) return falhaMotor();
    if (cn.Execute(QStringLiteral("DELETE FROM EstruturaBD")) < 0
        || cn.Execute(QStringLiteral("INSERT INTO EstruturaBD (Assinatura, DataEstrutura, VersaoPrograma) VALUES (?, ?, ?)"),
                      {assinatura, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       QCoreApplication::applicationVersion().left(30)}) < 0)
        return falhaMotor();
    // The guard just made, confirmed as every start confirms it.
    db::confereProteccaoAssinados(cn);
    if (!t.Commit()) return falhaMotor();
    return feito;
}
} // namespace

void AntecipaAssinaturaEstrutura(db::Engine e)
{
    if (e == db::Engine::SQLite || e == db::Engine::PostgreSQL) (void)assinaturaEstrutura(e, std::launch::async);
}

QString AssinaturaEstrutura(db::Engine e) { return assinaturaEstrutura(e, std::launch::deferred).get(); }

platform::ResultadoDe<QStringList> CompletaEstruturaEmpresa(const QString& connectionString)
{
    db::Connection cn;
    if (!cn.Open(connectionString)) return cn.ultimaFalha();
    return CompletaEstruturaEmpresa(cn);
}

Resultado CriarBaseDadosEmpresa(db::Connection& cn, bool demo)
{
    // One unit: a creation stopped half-way (on PostgreSQL a database that stays) leaves no
    // table behind, so the next run makes the company again instead of finding one without
    // its rows or its signature.
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    db::SchemaSet schema;
    db::declareAllTables(schema);
    if (Resultado r = db::createTables(cn, schema); !r) return r;
    if (Resultado r = db::runUpgradeSteps(cn); !r) return r;
    // The signature, so the first start finds the structure complete.
    if (const auto c = completaEstrutura(cn, true); !c) return c.resultado();
    if (demo)
        if (Resultado r = CarregarDadosDemo(cn); !r) return r;
    if (!t.Commit()) return cn.ultimaFalha();
    return Resultado::feito();
}

namespace {
// The accented words found through the index by the program's comparison: 2 when the index
// is in the program's order; nothing when the read failed.
std::optional<int> ordemTextoPeloIndice(db::Connection& cn)
{
    const QVariant n = cn.Scalar(QStringLiteral("SELECT COUNT(DISTINCT Texto) FROM KvOrdemTexto INDEXED BY IX_KvOrdemTexto_Texto "
                                                "WHERE Texto IN ('ÁBACO', 'éter')"));
    if (!n.isValid()) return std::nullopt;
    return n.toInt();
}
} // namespace

platform::ResultadoDe<bool> ReconstroiIndicesTexto(db::Connection& cn)
{
    if (cn.engine() != db::Engine::SQLite) return false;
    const QString falhou = QStringLiteral("Não foi possível reconstruir os índices da base de dados: ");
    const auto falhaMotor = [&] { return db::falhaDe(cn.ultimaFalha(), falhou); };
    // A database from before the look-up table has its indexes rebuilt by the connection.
    const QVariant tabela = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'KvOrdemTexto'"));
    if (!tabela.isValid()) return falhaMotor();
    if (tabela.toInt() == 0) return false;
    std::optional<int> achados = ordemTextoPeloIndice(cn);
    if (!achados) return falhaMotor();
    if (*achados == 2) return false;
    db::Transaccao t(cn);
    if (!t.ok()) return falhaMotor();
    // Another sale point may have rebuilt them while this one waited for the write lock.
    if (!(achados = ordemTextoPeloIndice(cn))) return falhaMotor();
    if (*achados == 2) {
        if (!t.Commit()) return falhaMotor();
        return false;
    }
    // The words too, in case the outside tool changed them; then every index of a text column.
    if (!poeOrdemTexto(cn) || cn.Execute(QStringLiteral("REINDEX ") + QLatin1String(db::sqlite::kColacao)) < 0) return falhaMotor();
    if (!(achados = ordemTextoPeloIndice(cn))) return falhaMotor();
    // The engine did what it was asked and the order is still wrong: the file's state, told as such.
    if (*achados != 2) return Resultado::falha(platform::Falha::Motor, falhou + QStringLiteral("a tabela KvOrdemTexto continua fora de ordem."));
    if (!t.Commit()) return falhaMotor();
    return true;
}

const QStringList& TabelasEssenciais()
{
    static const QStringList t{QStringLiteral("Config"), QStringLiteral("ConfigBase"), QStringLiteral("ConfigParam"),
                               QStringLiteral("Users"), QStringLiteral("RegistoBackup")};
    return t;
}

platform::Resultado VerificaBaseDadosEmpresa(const QString& connectionString, bool integridade)
{
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(connectionString)) return cn.ultimaFalha();
    return VerificaBaseDadosEmpresa(cn, integridade);
}

platform::Resultado VerificaBaseDadosEmpresa(db::Connection& cn, bool integridade)
{
    const QString nome = cn.engine() == db::Engine::SQLite ? cn.params().file : db::databaseName(cn.params());
    if (cn.engine() == db::Engine::SQLite && integridade) {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("PRAGMA quick_check"));
        if (!rs.ok()) return db::falhaDe(cn.ultimaFalha(), QStringLiteral("A base de dados %1 está danificada: ").arg(nome));
        // What the check found is the file's state, not the engine failing: the operator reads it.
        if (rs.Eof() || rs.Text(0).trimmed().compare(u"ok", Qt::CaseInsensitive) != 0)
            return Resultado::falha(platform::Falha::Motor,
                                    QStringLiteral("A base de dados %1 está danificada (verificação de integridade): %2")
                                        .arg(nome, rs.Eof() ? QString() : rs.Text(0).left(300)));
    }
    QStringList faltam;
    Resultado primeiraFalha;
    for (const QString& t : TabelasEssenciais()) {
        // On PostgreSQL some columns are not the sale point's to read (the operators' hashes).
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                                                .arg(cn.engine() == db::Engine::PostgreSQL ? QStringLiteral("1") : QStringLiteral("*"), t));
        if (!rs.ok()) {
            faltam << t;
            if (primeiraFalha.ok()) primeiraFalha = cn.ultimaFalha();
        }
    }
    // None of the company's tables: a database of something else, refused for what it is.
    if (faltam.size() == TabelasEssenciais().size())
        return Resultado::falha(platform::Falha::Recusada,
                                QStringLiteral("A base de dados %1 não é uma base de dados de empresa deste programa (faltam as tabelas %2).")
                                    .arg(nome, faltam.join(QStringLiteral(", "))),
                                primeiraFalha.paraRegisto());
    if (!faltam.isEmpty())
        return db::falhaDe(primeiraFalha,
                           QStringLiteral("A tabela %1 da base de dados %2 não existe ou não se pode ler: ").arg(faltam.join(QStringLiteral(", ")), nome));
    return Resultado::feito();
}

namespace {
QString pedidoVerificacao(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("verificar-base-dados")); }
QString registoVerificacao(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral(".kravelo-verificacao")); }
constexpr int kDiasEntreVerificacoes = 7;
} // namespace

QString UsoBaseDados::Ficheiro(const QString& pastaPosto) { return QDir(pastaPosto).filePath(QStringLiteral(".kravelo-em-uso")); }

UsoBaseDados::UsoBaseDados(const QString& pastaPosto) : ficheiro_(Ficheiro(pastaPosto))
{
    // Without the mark an unclean end goes unseen at the next start: the weekly check still runs.
    if (QString erro; !platform::writeFile(ficheiro_, QByteArray::number(QCoreApplication::applicationPid()) + '\n', &erro))
        qWarning("%s", qPrintable(QStringLiteral("A marca de uso %1 não foi escrita: %2").arg(ficheiro_, erro)));
}

UsoBaseDados::~UsoBaseDados() { QFile::remove(ficheiro_); }

platform::ResultadoDe<QString> VerificaBaseDadosArranque(const QString& connectionString, const QString& pastaPosto, const QDate& hoje,
                                                         bool primeira)
{
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(connectionString)) return cn.ultimaFalha();
    return VerificaBaseDadosArranque(cn, pastaPosto, hoje, primeira);
}

platform::ResultadoDe<QString> VerificaBaseDadosArranque(db::Connection& cn, const QString& pastaPosto, const QDate& hoje, bool primeira)
{
    const db::ConnectionParams& p = cn.params();
    // What a restore killed half-way left: the backup it read into a folder of its own.
    const auto leituras = [](const QString& pasta) {
        if (const int n = CopiaSeguranca::RemoveLeiturasAbandonadas(pasta); n > 0)
            qWarning("%s", qPrintable(QStringLiteral("Removida(s) %1 leitura(s) de cópias de restauros interrompidos em %2.").arg(n).arg(pasta)));
    };
    if (!pastaPosto.isEmpty()) leituras(pastaPosto);
    if (p.engine != db::Engine::SQLite) {
        if (Resultado r = VerificaBaseDadosEmpresa(cn, false); !r) return r;
        return QString();
    }
    if (CopiaSeguranca::RemoveRestauroInterrompido(p.file))
        qWarning("%s", qPrintable(QStringLiteral("Removida a cópia de um restauro interrompido ao lado de %1.").arg(p.file)));
    if (const QString pasta = QFileInfo(p.file).absolutePath(); QDir(pasta) != QDir(pastaPosto)) leituras(pasta);
    // The file the last full check was of, and its date: "yyyy-MM-dd<TAB>file".
    const QString ficheiro = QFileInfo(p.file).absoluteFilePath();
    QDate ultima;
    {
        QFile r(registoVerificacao(pastaPosto));
        if (r.open(QIODevice::ReadOnly)) {
            const QStringList partes = QString::fromUtf8(r.readAll()).trimmed().split(u'\t');
            if (partes.size() == 2 && partes[1] == ficheiro) ultima = QDate::fromString(partes[0], Qt::ISODate);
        }
    }
    QString porque;
    if (primeira && QFile::exists(UsoBaseDados::Ficheiro(pastaPosto))) porque = QStringLiteral("a última execução não terminou normalmente");
    else if (QFile::exists(pedidoVerificacao(pastaPosto))) porque = QStringLiteral("pedida");
    else if (!ultima.isValid() || ultima.daysTo(hoje) >= kDiasEntreVerificacoes || ultima > hoje) porque = QStringLiteral("periódica");
    if (Resultado r = VerificaBaseDadosEmpresa(cn, !porque.isEmpty()); !r) return r;
    if (porque.isEmpty()) return QString();
    // Unrecorded, the check is only made again at the next start.
    if (QString erro; !platform::writeFile(registoVerificacao(pastaPosto), (hoje.toString(Qt::ISODate) + u'\t' + ficheiro + u'\n').toUtf8(), &erro))
        qWarning("%s", qPrintable(QStringLiteral("A verificação da base de dados não ficou registada: %1").arg(erro)));
    QFile::remove(pedidoVerificacao(pastaPosto));
    return porque;
}

namespace {
// Splits a seed file into statements: ";" at the end of a line, outside quotes.
QStringList statements(const QString& text)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quoted && c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n') ++i;
            cur += u'\n';
            continue;
        }
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u';') {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}
} // namespace

namespace {

std::vector<std::pair<QString, QStringList>> gruposSementes(const db::Connection& cn, bool soBase)
{
    QDir dir(QStringLiteral(":/demo/seed"));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    std::vector<std::pair<QString, QStringList>> grupos;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QStringList instrucoes = statements(QString::fromUtf8(file.readAll()));
        if (soBase) instrucoes.removeIf(SoDaDemo);
        if (!instrucoes.isEmpty()) grupos.push_back({f, instrucoes});
    }
    // Rows the seed gives fixed ids (a type whose seal is computed from its id) leave the
    // identity behind them on PostgreSQL: each moves on past its column's highest id, so the
    // company's next row never takes one already used.
    if (cn.engine() == db::Engine::PostgreSQL)
        grupos.push_back({QStringLiteral("identidades"),
                          {QStringLiteral("DO $$ DECLARE r record; BEGIN "
                                          "FOR r IN SELECT table_schema, table_name, column_name FROM information_schema.columns "
                                          "WHERE table_schema = current_schema() AND is_identity = 'YES' LOOP "
                                          "EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), COALESCE((SELECT MAX(%I) FROM %I.%I), 0) + 1, false)', "
                                          "quote_ident(r.table_schema) || '.' || quote_ident(r.table_name), r.column_name, r.column_name, "
                                          "r.table_schema, r.table_name); "
                                          "END LOOP; END $$")}});
    return grupos;
}

} // namespace

bool SoDaDemo(const QString& instrucao)
{
    // The tables whose rows are the demo café's own; the final consumer stays (a sale to
    // nobody in particular is his), and so does every configuration row.
    static const QRegularExpression alvo(QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE)\\s+([A-Za-z_0-9]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> daDemo{
        QStringLiteral("config"),        QStringLiteral("users"),          QStringLiteral("produto"),       QStringLiteral("movimento"),
        QStringLiteral("armprod"),       QStringLiteral("produtocomposto"), QStringLiteral("promocao"),     QStringLiteral("promocaolinha"),
        QStringLiteral("produtolote"),   QStringLiteral("armazemlote"),    QStringLiteral("mesa"),          QStringLiteral("localizacao"),
        QStringLiteral("ordemfase"),     QStringLiteral("ordemfase_in"),   QStringLiteral("ordemfase_out"), QStringLiteral("ordemproducao"),
        QStringLiteral("proddept"),      QStringLiteral("u_koltmov"),      QStringLiteral("documento"),     QStringLiteral("linhadocumento"),
        QStringLiteral("prodprocesso"),  QStringLiteral("prodprocessolog")};
    const QRegularExpressionMatch m = alvo.match(instrucao);
    if (!m.hasMatch()) return false;
    const QString tabela = m.captured(1).toLower();
    if (daDemo.contains(tabela)) return true;
    if (tabela == u"cliente") return !instrucao.contains(QStringLiteral("'Consumidor final'"));
    // The demo's name, town and trade among the parameters.
    if (tabela == u"configparam")
        for (const char* p : {"'NM_ABRV'", "'SF_CS'", "'SF_CY'", "'E_CAE'"})
            if (instrucao.contains(QLatin1String(p))) return true;
    return false;
}

namespace {
// The tax authority's exemption reasons as the seed gives them to a new company: each code the
// company lacks is added; a code it has, with whatever text it gave it, stays as it is.
Resultado completaIsencoes(db::Connection& cn)
{
    QFile f(QStringLiteral(":/demo/seed/31_isencoes.sql"));
    if (!f.open(QIODevice::ReadOnly)) return Resultado::recusada(QStringLiteral("Motivos de isenção: a tabela do programa não foi encontrada."));
    static const QRegularExpression codigo(QStringLiteral("^INSERT\\s+INTO\\s+TipoIvaIsencao\\s*\\([^)]*\\)\\s*VALUES\\s*\\('([^']+)'"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString etiqueta = QStringLiteral("Motivos de isenção: ");
    QSet<QString> tem;
    try {
        for (db::Recordset rs = cn.Query(QStringLiteral("SELECT CodIIva FROM TipoIvaIsencao")); !rs.Eof(); rs.MoveNext())
            tem.insert(rs.Text(0).trimmed().toUpper());
    } catch (const db::DbError& e) {
        return db::falhaDe(e, etiqueta);
    }
    for (const QString& sql : statements(QString::fromUtf8(f.readAll()))) {
        const QRegularExpressionMatch m = codigo.match(sql);
        if (!m.hasMatch() || tem.contains(m.captured(1).trimmed().toUpper())) continue;
        if (cn.Execute(sql) < 0) return db::falhaDe(cn.ultimaFalha(), etiqueta);
    }
    return Resultado::feito();
}

// The seed's statements in order, inside the caller's unit; the failure names the seed file.
Resultado executaSementes(db::Connection& cn, bool soBase)
{
    for (const auto& [ficheiro, instrucoes] : gruposSementes(cn, soBase))
        for (const QString& sql : instrucoes)
            if (cn.Execute(sql) < 0) return db::falhaDe(cn.ultimaFalha(), ficheiro + QStringLiteral(": "));
    return Resultado::feito();
}
} // namespace

Resultado CarregarDadosDemo(db::Connection& cn)
{
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    if (Resultado r = executaSementes(cn, false); !r) return r;
    if (!t.Commit()) return cn.ultimaFalha();
    return Resultado::feito();
}

Resultado CarregarDadosProprios(db::Connection& cn, const std::function<Resultado(db::Connection&)>& proprias)
{
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    if (Resultado r = executaSementes(cn, true); !r) return r;
    if (Resultado r = proprias(cn); !r) return r;
    if (!t.Commit()) return cn.ultimaFalha();
    return Resultado::feito();
}

} // namespace base
