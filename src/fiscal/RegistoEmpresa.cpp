#include "fiscal/RegistoEmpresa.h"
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "crypto/clsRSACrypto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSysInfo>

#include <limits>
#include <map>
#include <memory>
#include <optional>

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace RegistoEmpresa {

namespace {

const QString kTabela = QStringLiteral("RegistoNumeros");

// Written once, valid on both engines. A number may hold more than one row (one that does not
// verify beside the company's own): the key takes the digest too.
const QString kCriaTabela = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS RegistoNumeros ( Empresa VARCHAR(64) NOT NULL, IdTipoDoc INTEGER NOT NULL, Serie VARCHAR(60) NOT NULL, "
    "Numero INTEGER NOT NULL, DataEmissao VARCHAR(10) NOT NULL, Total VARCHAR(30) NOT NULL, Posto VARCHAR(400) NOT NULL, "
    "Resumo VARCHAR(64) NOT NULL, Gravado TIMESTAMP DEFAULT CURRENT_TIMESTAMP, Assinatura VARCHAR(2000) NOT NULL DEFAULT '', "
    "Texto VARCHAR(4000) NOT NULL DEFAULT '', Login VARCHAR(128) NOT NULL DEFAULT '', PRIMARY KEY ( Empresa, IdTipoDoc, Numero, Resumo ) )");

const QString kColunasEscritas = QStringLiteral("Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, Texto, Login");
const QString kColunas = kColunasEscritas + QStringLiteral(", Gravado");

// PostgreSQL: the one writer of the register's rows. The number is the next of its series: the
// signed text is the document's five fields, names the series and number the row is filed under
// (its third field) and chains onto a row of the number before by that row's signature (its
// last field), or starts the series below every row of it (no previous signature), or is the
// first row of a series the register did not hold yet (made after the series had signed). The
// digest, the login and the time are the server's. The writer takes no lock and keeps no
// unique key a caller could hold (a sale login calling it inside a unit left open would hold
// both to the unit's end), and caps nothing: the server cannot verify a signature, so any room
// it counted a forged row could fill. Two calls with the same row at once leave it twice (the
// reader takes one). Another row at the number does not stop it (the reader believes only the
// row that verifies): it answers how many. lock_timeout: the owner's own work on the table (an
// upgrade) ends the wait with a named message.
const QString kFuncao = QStringLiteral(R"SQL(CREATE OR REPLACE FUNCTION RegistaNumero(p_empresa VARCHAR, p_tipo INTEGER, p_serie VARCHAR,
  p_numero INTEGER, p_data VARCHAR, p_total VARCHAR, p_posto VARCHAR, p_assinatura VARCHAR, p_texto VARCHAR) RETURNS INTEGER
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public SET lock_timeout = '5s' AS $f$
DECLARE
  v_resumo VARCHAR(64) := encode(sha256(convert_to(p_assinatura || chr(10) || p_texto, 'UTF8')), 'hex');
  v_ligacao VARCHAR := regexp_replace(p_texto, '^.*;', '');
  v_outros INTEGER;
BEGIN
  IF p_numero IS NULL OR p_numero < 1 OR coalesce(p_assinatura, '') = '' OR btrim(p_assinatura) <> p_assinatura
     OR coalesce(array_length(string_to_array(p_texto, ';'), 1), 0) <> 5
     OR split_part(p_texto, ';', 3) <> p_serie || '/' || p_numero THEN
    RAISE EXCEPTION 'O registo dos números emitidos só guarda um documento assinado com o seu número.' USING ERRCODE = 'P0001';
  END IF;
  -- Only the company's own types, once the owner named them: no room for one it lacks.
  IF EXISTS (SELECT 1 FROM SeriesEmpresa) AND (p_tipo IS NULL OR p_tipo < 1
     OR NOT EXISTS (SELECT 1 FROM SeriesEmpresa WHERE Empresa = p_empresa AND IdTipoDoc = p_tipo)) THEN
    RAISE EXCEPTION '%', format(%1, p_tipo, p_serie, p_numero) USING ERRCODE = 'P0001';
  END IF;
  BEGIN
    IF NOT EXISTS (SELECT 1 FROM RegistoNumeros WHERE Empresa = p_empresa AND IdTipoDoc = p_tipo AND Numero = p_numero AND Resumo = v_resumo) THEN
      IF v_ligacao = '' THEN
        IF EXISTS (SELECT 1 FROM RegistoNumeros WHERE Empresa = p_empresa AND IdTipoDoc = p_tipo AND Numero < p_numero) THEN
          RAISE EXCEPTION 'O registo dos números emitidos não começa a série %/% abaixo dos números que já tem.', p_serie, p_numero USING ERRCODE = 'P0001';
        END IF;
      ELSIF EXISTS (SELECT 1 FROM RegistoNumeros WHERE Empresa = p_empresa AND IdTipoDoc = p_tipo)
            AND NOT EXISTS (SELECT 1 FROM RegistoNumeros WHERE Empresa = p_empresa AND IdTipoDoc = p_tipo AND Numero = p_numero - 1
                            AND (Assinatura = v_ligacao OR Assinatura = '')) THEN
        RAISE EXCEPTION 'O registo dos números emitidos só guarda %/% a seguir ao documento que o antecede.', p_serie, p_numero USING ERRCODE = 'P0001';
      END IF;
      INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, Texto, Login, Gravado )
        VALUES ( p_empresa, p_tipo, p_serie, p_numero, p_data, p_total, p_posto, v_resumo, p_assinatura, p_texto, session_user, clock_timestamp() );
    END IF;
  EXCEPTION WHEN lock_not_available THEN
    RAISE EXCEPTION 'O registo dos números emitidos está ocupado pelo dono da base de dados (uma actualização em curso): %/% não se gravou. Repita a venda dentro de momentos.', p_serie, p_numero USING ERRCODE = 'P0001';
  END;
  SELECT count(*) INTO v_outros FROM RegistoNumeros WHERE Empresa = p_empresa AND IdTipoDoc = p_tipo AND Numero = p_numero AND Resumo <> v_resumo;
  RETURN v_outros;
END
$f$)SQL").arg(QStringLiteral("'O tipo de documento %s não é uma série da empresa: o registo dos números emitidos não guarda %s/%s.'"));

// A type the company made since the owner named its types (a new series), named by a sale
// login: the writer then takes its rows. A login names so many and no more, so no login makes
// room of its own out of types the company lacks; the owner's run names every type anew.
const QString kFuncaoSerie = QStringLiteral(R"SQL(CREATE OR REPLACE FUNCTION RegistaSerie(p_empresa VARCHAR, p_tipo INTEGER) RETURNS INTEGER
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $f$
BEGIN
  IF EXISTS (SELECT 1 FROM SeriesEmpresa WHERE Empresa = p_empresa AND IdTipoDoc = p_tipo) THEN RETURN 0; END IF;
  IF p_tipo IS NULL OR p_tipo < 1 OR NOT EXISTS (SELECT 1 FROM SeriesEmpresa WHERE Empresa = p_empresa) THEN
    RAISE EXCEPTION 'O registo dos números emitidos é de outra empresa.' USING ERRCODE = 'P0001';
  END IF;
  IF (SELECT count(*) FROM SeriesEmpresa WHERE Login = session_user) >= %1 THEN
    RAISE EXCEPTION 'O posto (%) já deu a conhecer ao registo dos números emitidos % tipos de documento novos: o tipo % só é aceite depois de o dono da base de dados actualizar a empresa (kravelo --actualizar <pasta do posto> --dono <ficheiro com a ligação do dono>).', session_user, %1, p_tipo USING ERRCODE = 'P0001';
  END IF;
  INSERT INTO SeriesEmpresa ( Empresa, IdTipoDoc, Login, Gravado ) VALUES ( p_empresa, p_tipo, session_user, clock_timestamp() );
  RETURN 1;
END
$f$)SQL").arg(kSeriesPorLogin);
const QString kTipoAlheio = QStringLiteral("não é uma série da empresa");

// SQLite: no row is removed but through apagaForjadas.
const QString kNaoApaga = QStringLiteral("CREATE TRIGGER IF NOT EXISTS RegistoNumeros_NaoApaga BEFORE DELETE ON RegistoNumeros BEGIN "
                                         "SELECT RAISE(ABORT, 'O registo dos números emitidos não se apaga.'); END");

enum class Estado { Pronto, Ausente, Falha };

struct Aberto {
    std::unique_ptr<db::Connection> cn;
    Estado estado = Estado::Falha;
};

struct Registos {
    QMutex m;
    std::map<QString, Aberto> porLigacao;
    // The register opened for a company connection (its name and string), and its mark: where
    // adiantaUltima sends.
    struct DaEmpresa {
        db::Connection* reg = nullptr;
        QString marca;
    };
    std::map<QString, DaEmpresa> porEmpresa;
};

QString chaveEmpresa(const db::Connection& cn) { return cn.name() + u'\n' + cn.ConnectionString(); }

Registos& registos()
{
    static Registos* r = new Registos;
    return *r;
}

QString aspas(const QString& nome) { return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Where the register of cn's company is: a connection string; empty without a mark.
QString ligacao(db::Connection& cn, const QString& marca)
{
    if (marca.isEmpty()) return {};
    const db::ConnectionParams& p = cn.params();
    if (cn.engine() == db::Engine::SQLite)
        return QStringLiteral("Provider=SQLite;Data Source=") + db::quoteConnectionValue(ficheiro(p.file, marca));
    QString cs = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4")
                     .arg(db::quoteConnectionValue(p.host))
                     .arg(p.port)
                     .arg(db::quoteConnectionValue(nomeBase(p.database)), db::quoteConnectionValue(p.user));
    if (!p.sslMode.isEmpty()) cs += QStringLiteral(";SSL Mode=") + p.sslMode;
    if (p.connectTimeout > 0) cs += QStringLiteral(";Connect Timeout=") + QString::number(p.connectTimeout);
    return cs + QStringLiteral(";PWD=") + db::quoteConnectionValue(p.password);
}

// A failure of the register's connection, told in texto; its kind and the engine's words kept.
Resultado falhaDe(const db::Connection& reg, const QString& texto)
{
    const Resultado r = reg.ultimaFalha();
    return Resultado::falha(r.ok() ? Falha::Motor : r.tipo(), texto, r.textoMotor());
}

// The table, and on SQLite the triggers that refuse a change or a removal (PostgreSQL refuses
// them by the rights given: none but reading and the owner's writer). A register made before
// rows kept their signature is brought up: its rows kept (they verify nothing, so they close
// nothing), the key widened to the digest.
Resultado estrutura(db::Connection& reg)
{
    const bool sqlite = reg.engine() == db::Engine::SQLite;
    QStringList sql;
    if (reg.TableExists(kTabela) && !reg.ColumnExists(kTabela, QStringLiteral("Assinatura"))) {
        if (sqlite)
            sql << QStringLiteral("ALTER TABLE RegistoNumeros RENAME TO RegistoNumerosAntes") << kCriaTabela
                << QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Gravado ) SELECT "
                                  "Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Gravado FROM RegistoNumerosAntes")
                << QStringLiteral("DROP TABLE RegistoNumerosAntes");
        else
            sql << QStringLiteral("ALTER TABLE RegistoNumeros ADD COLUMN Assinatura VARCHAR(2000) NOT NULL DEFAULT '', ADD COLUMN Texto VARCHAR(4000) NOT NULL "
                                  "DEFAULT '', ADD COLUMN Login VARCHAR(128) NOT NULL DEFAULT ''")
                << QStringLiteral("ALTER TABLE RegistoNumeros DROP CONSTRAINT registonumeros_pkey, ADD PRIMARY KEY ( Empresa, IdTipoDoc, Numero, Resumo )");
    }
    sql << kCriaTabela;
    if (sqlite)
        sql << QStringLiteral("CREATE TRIGGER IF NOT EXISTS RegistoNumeros_NaoAltera BEFORE UPDATE ON RegistoNumeros BEGIN "
                              "SELECT RAISE(ABORT, 'O registo dos números emitidos não se altera.'); END")
            << kNaoApaga;
    else
        // No unique key on PostgreSQL: a caller's unit left open holding an uncommitted row would
        // make the writer of the same row wait on it (see kFuncao).
        sql << QStringLiteral("ALTER TABLE RegistoNumeros DROP CONSTRAINT IF EXISTS registonumeros_pkey")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS RegistoNumeros_Numero ON RegistoNumeros ( Empresa, IdTipoDoc, Numero, Resumo )")
            << QStringLiteral("CREATE TABLE IF NOT EXISTS ChavePublica ( Chave VARCHAR(8000) NOT NULL )")
            // The company's types: no unique key a caller's open unit could hold (see kFuncao).
            << QStringLiteral("CREATE TABLE IF NOT EXISTS SeriesEmpresa ( Empresa VARCHAR(64) NOT NULL, IdTipoDoc INTEGER NOT NULL, "
                              "Login VARCHAR(128) NOT NULL, Gravado TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP )")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS SeriesEmpresa_Tipo ON SeriesEmpresa ( Empresa, IdTipoDoc )")
            << QStringLiteral("CREATE INDEX IF NOT EXISTS SeriesEmpresa_Login ON SeriesEmpresa ( Login )") << kFuncao << kFuncaoSerie;
    for (const QString& s : sql)
        if (reg.Execute(s) < 0) return falhaDe(reg, reg.lastError());
    return {};
}

// The rights on the register's database: only the company's groups connect; the sale group
// reads and writes through the owner's function, the reading group reads; nothing else of
// anyone's.
QStringList direitos(const QString& base, const db::PapeisEmpresa& p)
{
    const QString funcao = QStringLiteral("FUNCTION RegistaNumero(VARCHAR, INTEGER, VARCHAR, INTEGER, VARCHAR, VARCHAR, VARCHAR, VARCHAR, VARCHAR)");
    const QString serie = QStringLiteral("FUNCTION RegistaSerie(VARCHAR, INTEGER)");
    return {QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(aspas(base)),
            QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2, %3").arg(aspas(base), p.venda, p.leitura),
            QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
            QStringLiteral("GRANT USAGE ON SCHEMA public TO %1, %2").arg(p.venda, p.leitura),
            QStringLiteral("REVOKE ALL ON RegistoNumeros, ChavePublica, SeriesEmpresa FROM PUBLIC, %1, %2").arg(p.venda, p.leitura),
            QStringLiteral("GRANT SELECT ON RegistoNumeros, ChavePublica, SeriesEmpresa TO %1, %2").arg(p.venda, p.leitura),
            QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2").arg(funcao, p.leitura),
            QStringLiteral("GRANT EXECUTE ON %1 TO %2").arg(funcao, p.venda),
            QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2").arg(serie, p.leitura),
            QStringLiteral("GRANT EXECUTE ON %1 TO %2").arg(serie, p.venda)};
}

Entrada entradaDe(const db::Recordset& rs)
{
    Entrada e;
    e.empresa = rs.Text(QStringLiteral("Empresa"));
    e.tipo = qint32(rs.Long(QStringLiteral("IdTipoDoc")));
    e.serie = rs.Text(QStringLiteral("Serie"));
    e.numero = qint32(rs.Long(QStringLiteral("Numero")));
    e.data = rs.Text(QStringLiteral("DataEmissao"));
    e.total = rs.Text(QStringLiteral("Total"));
    e.posto = rs.Text(QStringLiteral("Posto"));
    e.resumo = rs.Text(QStringLiteral("Resumo")).trimmed();
    e.assinatura = rs.Text(QStringLiteral("Assinatura")).trimmed();
    e.texto = rs.Text(QStringLiteral("Texto"));
    // A row is what its signed text says: its total is the one the signature covers (the column
    // is only what its writer gave; a copy of a genuine row may carry another).
    if (const QStringList campos = e.texto.split(u';'); campos.size() == 5 && !campos[3].isEmpty()) e.total = campos[3];
    e.login = rs.Text(QStringLiteral("Login")).trimmed();
    e.gravado = rs.Text(QStringLiteral("Gravado"));
    return e;
}

Resultado erroLeitura(const db::Connection& reg)
{
    return falhaDe(reg, QStringLiteral("O registo dos números emitidos da empresa não se lê: ") + reg.lastError());
}

const QString kSqlIdentidade = QStringLiteral("( SELECT oid FROM pg_database WHERE datname = current_database() )::text || ':' || "
                                              "'registonumeros'::regclass::oid::text");

// ultima()'s statement and values: adiantaUltima sends the very same. PostgreSQL's also says,
// in the same round trip, where the server's WAL and the register's identity stand (a server
// or a register put back since this sale point last read them is found at the sale). The WAL
// position flushed, not inserted: a crash of the server never takes it back.
const QString& sqlUltima(db::Engine motor)
{
    static const QString sqlite =
        QStringLiteral("SELECT %1 FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? ORDER BY Numero DESC LIMIT 1").arg(kColunas);
    static const QString pg =
        QStringLiteral("SELECT U.*, S.Wal, S.IdentidadeLida FROM ( SELECT CASE WHEN pg_is_in_recovery() THEN '' ELSE pg_current_wal_flush_lsn()::text END "
                       "AS Wal, %2 AS IdentidadeLida ) AS S LEFT JOIN ( %1 ) AS U ON true")
            .arg(sqlite, kSqlIdentidade);
    return motor == db::Engine::PostgreSQL ? pg : sqlite;
}
QVariantList valoresUltima(const QString& empresa, qint32 tipo) { return {empresa, qlonglong(tipo)}; }

} // namespace

QString nomeBase(const QString& base)
{
    const QString nome = base + QStringLiteral("_registo");
    if (nome.toUtf8().size() <= 63) return nome;
    return base.left(40) + u'_' + QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha256).toHex().left(8))
           + QStringLiteral("_registo");
}

namespace {
QString nomeMarca(const QString& marca)
{
    QString m;
    for (const QChar c : marca) m += c.isLetterOrNumber() && c.unicode() < 128 ? c : (c == u'-' ? c : u'_');
    return m;
}
} // namespace

QString ficheiro(const QString& ficheiroEmpresa, const QString& marca)
{
    return QFileInfo(ficheiroEmpresa).absoluteDir().absoluteFilePath(QStringLiteral("RegistoNumeros-%1.db").arg(nomeMarca(marca)));
}

QString copia(const QString& marca)
{
    if (marca.isEmpty() || DV2004RotinasBase::Valores().PastaPrograma.trimmed().isEmpty()) return {};
    // One per sale point of the machine (its folder), as each keeps its own record.
    // Its name's digest kept while the name stays (every sale asks).
    thread_local QString nomeVisto, postoVisto;
    const QString nome = postoActual();
    if (nome != nomeVisto || postoVisto.isEmpty()) {
        postoVisto = QString::fromLatin1(QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
        nomeVisto = nome;
    }
    const QString& posto = postoVisto;
    return QDir(RegistoUtilizador::Pasta()).absoluteFilePath(QStringLiteral("RegistoNumeros-%1-%2.txt").arg(nomeMarca(marca), posto));
}

Resultado prepara(db::Connection& cn, const QString& marca, const QString& chave)
{
    const QString cs = ligacao(cn, marca);
    if (cs.isEmpty()) return Resultado::recusada(QStringLiteral("A base de dados da empresa não tem marca: o registo dos números emitidos não se pode fazer."));
    db::Connection reg;
    if (cn.engine() == db::Engine::SQLite) {
        reg.CriaFicheiro = true;
        if (!reg.Open(cs)) return falhaDe(reg, reg.lastError());
        db::Transaccao t(reg);
        if (!t.ok()) return falhaDe(reg, reg.lastError());
        if (Resultado r = estrutura(reg); !r) return r;
        if (!t.Commit()) return falhaDe(reg, reg.lastError());
        return {};
    }
    const QString base = nomeBase(cn.params().database);
    if (!cn.Scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {base}).isValid()) {
        // Made from template0: nothing another database of the server was given comes with it.
        if (cn.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(aspas(base))) < 0
            && !cn.Scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {base}).isValid())
            return falhaDe(cn, QStringLiteral("A base de dados %1 do registo dos números emitidos não se pôde criar: %2").arg(base, cn.lastError()));
    }
    const db::PapeisEmpresa papeis = db::papeisEmpresa(cn.params().database);
    for (const QString& papel : {papeis.venda, papeis.leitura})
        if (cn.Execute(db::criaPapel(papel)) < 0) return falhaDe(cn, cn.lastError());
    if (!reg.Open(cs)) return falhaDe(reg, reg.lastError());
    db::Transaccao t(reg);
    if (!t.ok()) return falhaDe(reg, reg.lastError());
    if (Resultado r = estrutura(reg); !r) return r;
    for (const QString& s : direitos(base, papeis))
        if (reg.Execute(s) < 0) return falhaDe(reg, QStringLiteral("Direitos do registo dos números emitidos: %1 [%2]").arg(reg.lastError(), s));
    // The key the company signs with, kept once by the owner: what a row must verify with.
    if (!chave.trimmed().isEmpty() && !reg.Scalar(QStringLiteral("SELECT 1 FROM ChavePublica")).isValid()
        && reg.Execute(QStringLiteral("INSERT INTO ChavePublica ( Chave ) VALUES ( ? )"), {chave.trimmed()}) < 0)
        return falhaDe(reg, reg.lastError());
    // The company's database judges each signature it stores with the key the company registered, never
    // with a key file the owner's machine happens to hold (another machine's, a test's).
    const QString registada = chavePublica(reg);
    const clsRSACrypto::Numeros k = clsRSACrypto::NumerosChave(registada);
    if (!registada.isEmpty())
        if (Resultado r = db::gravaChaveEmpresa(cn, k.modulo, k.expoente, k.bytes); !r) return r;
    bool outraChave = false;
    if (!chave.trimmed().isEmpty() && !registada.isEmpty()) {
        const clsRSACrypto::Numeros dada = clsRSACrypto::NumerosChave(chave.trimmed());
        outraChave = dada.modulo != k.modulo || dada.expoente != k.expoente;
    }
    // The company (type 0: its mark) and its types, named by the owner: the writer takes rows
    // of no other (a series made since is named by the sale point that first registers a number
    // of it).
    QList<qlonglong> tipos{0};
    if (cn.TableExists(QStringLiteral("TipoDocumento"))) {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE IdTipoDoc > 0 ORDER BY IdTipoDoc"));
        if (!rs.ok()) return falhaDe(cn, QStringLiteral("Os tipos de documento da empresa não se leram: %1").arg(cn.lastError()));
        for (; !rs.Eof(); rs.MoveNext()) tipos << rs.Value(0).toLongLong();
    }
    // Those a sale login named become the owner's, and what else logins named (types the
    // company lacks) goes: their room, and the logins' quota, given back.
    for (const qlonglong tipo : std::as_const(tipos))
        if (reg.Execute(QStringLiteral("UPDATE SeriesEmpresa SET Login = current_user WHERE Empresa = ? AND IdTipoDoc = ? AND Login <> current_user"),
                        {marca, tipo})
                < 0
            || reg.Execute(QStringLiteral("INSERT INTO SeriesEmpresa ( Empresa, IdTipoDoc, Login ) SELECT ?, ?, current_user WHERE NOT EXISTS "
                                          "( SELECT 1 FROM SeriesEmpresa WHERE Empresa = ? AND IdTipoDoc = ? )"),
                           {marca, tipo, marca, tipo})
                   < 0)
            return falhaDe(reg, reg.lastError());
    if (reg.Execute(QStringLiteral("DELETE FROM SeriesEmpresa WHERE Login <> current_user")) < 0) return falhaDe(reg, reg.lastError());
    if (!t.Commit()) return falhaDe(reg, reg.lastError());
    if (outraChave)
        return Resultado::recusada(QStringLiteral("A chave pública deste computador (mykeyPU.pem) não é a que a empresa registou: o servidor continua a "
                                                  "conferir as assinaturas com a chave registada da empresa (o resto ficou feito), e um documento assinado "
                                                  "com a chave deste computador seria recusado. Ponha aqui o mykeyPU.pem da empresa (o dos postos que "
                                                  "assinam) e corra de novo o --actualizar."));
    return {};
}

ResultadoDe<db::Connection*> abre(db::Connection& cn, const QString& marca)
{
    const QString cs = ligacao(cn, marca);
    if (cs.isEmpty()) return nullptr;
    Registos& r = registos();
    const QMutexLocker trava(&r.m);
    Aberto& a = r.porLigacao[cs];
    const auto pronto = [&]() -> db::Connection* {
        r.porEmpresa[chaveEmpresa(cn)] = {a.cn.get(), marca};
        return a.cn.get();
    };
    if (a.cn && a.estado == Estado::Pronto) return pronto();
    // Found missing once: left to the sale point's next start (made by the owner meanwhile).
    if (a.estado == Estado::Ausente && a.cn) return nullptr;
    auto c = std::make_unique<db::Connection>();
    if (cn.engine() == db::Engine::SQLite && !QFileInfo::exists(ficheiro(cn.params().file, marca))) {
        a.cn = std::move(c);
        a.estado = Estado::Ausente;
        return nullptr;
    }
    if (!c->Open(cs)) {
        // PostgreSQL: the server says the database is not there (3D000).
        const QString e = c->lastError();
        if (cn.engine() == db::Engine::PostgreSQL && e.contains(QStringLiteral("does not exist")) && e.contains(nomeBase(cn.params().database))) {
            a.cn = std::move(c);
            a.estado = Estado::Ausente;
            return nullptr;
        }
        return falhaDe(*c, QStringLiteral("O registo dos números emitidos da empresa não se abre: ") + e);
    }
    a.cn = std::move(c);
    a.estado = Estado::Pronto;
    return pronto();
}

ResultadoDe<Entrada> ultima(db::Connection& reg, const QString& empresa, qint32 tipo)
{
    const db::Recordset rs = reg.OpenRecordset(sqlUltima(reg.engine()), valoresUltima(empresa, tipo));
    if (!rs.ok()) return erroLeitura(reg);
    if (rs.Eof()) return Entrada{};
    Entrada e = entradaDe(rs);
    if (reg.engine() == db::Engine::PostgreSQL) {
        e.wal = rs.Text(QStringLiteral("Wal")).trimmed();
        e.identidadeLida = rs.Text(QStringLiteral("IdentidadeLida")).trimmed();
    }
    return e;
}

QString sistema(db::Connection& reg)
{
    if (reg.engine() != db::Engine::PostgreSQL) return {};
    return reg.Scalar(QStringLiteral("SELECT system_identifier::text FROM pg_control_system()")).toString().trimmed();
}

void adiantaUltima(db::Connection& cn, qint32 tipo)
{
    if (cn.engine() != db::Engine::PostgreSQL) return;
    Registos& r = registos();
    const QMutexLocker trava(&r.m);
    const auto it = r.porEmpresa.find(chaveEmpresa(cn));
    if (it == r.porEmpresa.end() || !it->second.reg || it->second.reg->temEnviada()) return;
    it->second.reg->enviaSemEsperar(sqlUltima(db::Engine::PostgreSQL), valoresUltima(it->second.marca, tipo));
}

void largaAdiantada(db::Connection& cn)
{
    if (cn.engine() != db::Engine::PostgreSQL) return;
    Registos& r = registos();
    const QMutexLocker trava(&r.m);
    const auto it = r.porEmpresa.find(chaveEmpresa(cn));
    if (it != r.porEmpresa.end() && it->second.reg) it->second.reg->largaEnviada();
}

namespace {
ResultadoDe<QList<Entrada>> entreLimitado(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, qint32 ate, qint64 limite)
{
    QList<Entrada> out;
    db::Recordset rs = reg.OpenRecordset(
        QStringLiteral("SELECT %1 FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero >= ? AND Numero <= ? ORDER BY Numero, Resumo%2")
            .arg(kColunas, limite > 0 ? QStringLiteral(" LIMIT %1").arg(limite) : QString()),
        {empresa, qlonglong(tipo), qlonglong(de), qlonglong(ate)});
    if (!rs.ok()) return erroLeitura(reg);
    for (; !rs.Eof(); rs.MoveNext()) out << entradaDe(rs);
    return out;
}
} // namespace

ResultadoDe<QList<Entrada>> entre(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, qint32 ate)
{
    return entreLimitado(reg, empresa, tipo, de, ate, 0);
}

ResultadoDe<QList<Entrada>> pagina(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, const QString& resumo, int limite)
{
    QList<Entrada> out;
    const bool primeira = resumo.isEmpty();
    db::Recordset rs = reg.OpenRecordset(
        QStringLiteral("SELECT %1 FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND %2 ORDER BY Numero, Resumo LIMIT %3")
            .arg(kColunas, primeira ? QStringLiteral("Numero >= ?") : QStringLiteral("( Numero > ? OR ( Numero = ? AND Resumo > ? ) )"))
            .arg(limite),
        primeira ? QVariantList{empresa, qlonglong(tipo), qlonglong(de)} : QVariantList{empresa, qlonglong(tipo), qlonglong(de), qlonglong(de), resumo});
    if (!rs.ok()) return erroLeitura(reg);
    for (; !rs.Eof(); rs.MoveNext()) out << entradaDe(rs);
    return out;
}

ResultadoDe<Entrada> ultimaAte(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 ate)
{
    const db::Recordset rs = reg.OpenRecordset(
        QStringLiteral("SELECT %1 FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero <= ? ORDER BY Numero DESC LIMIT 1").arg(kColunas),
        {empresa, qlonglong(tipo), qlonglong(ate)});
    if (!rs.ok()) return erroLeitura(reg);
    return rs.Eof() ? Entrada{} : entradaDe(rs);
}

ResultadoDe<QList<Entrada>> desde(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de)
{
    return entre(reg, empresa, tipo, de, std::numeric_limits<qint32>::max());
}

ResultadoDe<std::optional<Entrada>> comResumo(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 numero, const QString& resumo)
{
    const db::Recordset rs = reg.OpenRecordset(
        QStringLiteral("SELECT %1 FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero = ? AND Resumo = ? LIMIT 1").arg(kColunas),
        {empresa, qlonglong(tipo), qlonglong(numero), resumo});
    if (!rs.ok()) return erroLeitura(reg);
    return rs.Eof() ? std::optional<Entrada>{} : std::optional<Entrada>{entradaDe(rs)};
}

ResultadoDe<QList<Entrada>> comResumos(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, qint32 ate, const QStringList& resumos)
{
    QList<Entrada> out;
    // Within what one statement binds, whatever the caller hands.
    constexpr qsizetype kLote = 400;
    for (qsizetype i = 0; i < resumos.size(); i += kLote) {
        const QStringList lote = resumos.mid(i, kLote);
        QStringList marcas;
        QVariantList v{empresa, qlonglong(tipo), qlonglong(de), qlonglong(ate)};
        for (const QString& r : lote) {
            marcas << QStringLiteral("?");
            v << r;
        }
        db::Recordset rs = reg.OpenRecordset(QStringLiteral("SELECT %1 FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero >= ? AND Numero <= ? "
                                                            "AND Resumo IN ( %2 ) ORDER BY Numero, Resumo")
                                                 .arg(kColunas, marcas.join(QStringLiteral(", "))),
                                             v);
        if (!rs.ok()) return erroLeitura(reg);
        for (; !rs.Eof(); rs.MoveNext()) out << entradaDe(rs);
    }
    return out;
}

ResultadoDe<QList<qint32>> numeros(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 de, qint32 ate)
{
    QList<qint32> out;
    db::Recordset rs = reg.OpenRecordset(
        QStringLiteral("SELECT DISTINCT Numero FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero >= ? AND Numero <= ? ORDER BY Numero"),
        {empresa, qlonglong(tipo), qlonglong(de), qlonglong(ate)});
    if (!rs.ok()) return erroLeitura(reg);
    for (; !rs.Eof(); rs.MoveNext()) out << qint32(rs.Long(QStringLiteral("Numero")));
    return out;
}

Resultado percorre(db::Connection& reg, const QString& empresa, const std::function<void(const Entrada&)>& cada)
{
    constexpr int kPagina = 500;
    qint32 tipo = std::numeric_limits<qint32>::min(), numero = 0;
    QString cursor;
    for (;;) {
        db::Recordset rs = reg.OpenRecordset(
            QStringLiteral("SELECT %1 FROM RegistoNumeros WHERE Empresa = ? AND ( IdTipoDoc > ? OR ( IdTipoDoc = ? AND ( Numero > ? OR ( Numero = ? AND Resumo > ? ) ) ) ) "
                           "ORDER BY IdTipoDoc, Numero, Resumo LIMIT %2")
                .arg(kColunas)
                .arg(kPagina),
            {empresa, qlonglong(tipo), qlonglong(tipo), qlonglong(numero), qlonglong(numero), cursor});
        if (!rs.ok()) return erroLeitura(reg);
        int n = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++n) {
            const Entrada x = entradaDe(rs);
            tipo = x.tipo;
            numero = x.numero;
            cursor = x.resumo;
            cada(x);
        }
        if (n < kPagina) return {};
    }
}

Resultado apagaForjadas(db::Connection& reg, const QList<Entrada>& linhas)
{
    if (reg.engine() != db::Engine::SQLite) return Resultado::recusada(QStringLiteral("Só o dono da base de dados do registo apaga linhas dele."));
    if (linhas.isEmpty()) return {};
    const auto falhou = [&] { return falhaDe(reg, QStringLiteral("As linhas do registo dos números emitidos não se apagaram: ") + reg.lastError()); };
    // The trigger away and back in the same unit: no other connection ever sees the file without it.
    db::Transaccao t(reg);
    if (!t.ok() || reg.Execute(QStringLiteral("DROP TRIGGER IF EXISTS RegistoNumeros_NaoApaga")) < 0) return falhou();
    for (const Entrada& x : linhas)
        if (reg.Execute(QStringLiteral("DELETE FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero = ? AND Resumo = ?"),
                        {x.empresa, qlonglong(x.tipo), qlonglong(x.numero), x.resumo})
            < 0)
            return falhou();
    if (reg.Execute(kNaoApaga) < 0 || !t.Commit()) return falhou();
    return {};
}

ResultadoDe<bool> percorreNumero(db::Connection& reg, const QString& empresa, qint32 tipo, qint32 numero, const std::function<bool(const Entrada&)>& cada)
{
    constexpr int kPagina = 500;
    constexpr qint64 kLidos = 20000;
    QString cursor;
    qint64 lidos = 0;
    while (lidos < kLidos) {
        const auto p = pagina(reg, empresa, tipo, numero, cursor, kPagina);
        if (!p) return p.resultado();
        for (const Entrada& x : *p) {
            if (x.numero != numero) return true;
            if (!cada(x)) return true;
            cursor = x.resumo;
        }
        lidos += p->size();
        if (p->size() < kPagina) return true;
    }
    return false;
}

QString chavePublica(db::Connection& reg)
{
    if (reg.engine() != db::Engine::PostgreSQL) return {};
    return reg.Scalar(QStringLiteral("SELECT MIN(Chave) FROM ChavePublica")).toString().trimmed();
}

QString identidade(db::Connection& reg)
{
    if (reg.engine() != db::Engine::PostgreSQL) return {};
    return reg.Scalar(QStringLiteral("SELECT ") + kSqlIdentidade).toString();
}

Resultado acrescenta(db::Connection& reg, const QList<Entrada>& entradas, const std::function<bool(const Entrada&)>& conta)
{
    if (entradas.isEmpty()) return {};
    const bool pg = reg.engine() == db::Engine::PostgreSQL;
    const auto falhou = [&] {
        return falhaDe(reg, QStringLiteral("O registo dos números emitidos da empresa não se pôde gravar: ") + reg.lastError());
    };
    // Written by the register's writer; then, only where the number holds other rows, those
    // read: one the caller takes as the company's means the number was issued by another
    // document.
    const auto grava = [&](const Entrada& e) -> Resultado {
        // Never NULL: a row without them is kept, and verifies nothing.
        const QString assinatura = e.assinatura.isNull() ? QStringLiteral("") : e.assinatura.trimmed();
        const QString texto = e.texto.isNull() ? QStringLiteral("") : e.texto;
        const QString meu = resumo(assinatura, texto);
        qlonglong outros = 0;
        if (pg) {
            const QString sql = QStringLiteral("SELECT RegistaNumero(?, ?, ?, ?, ?, ?, ?, ?, ?)");
            const QVariantList v{e.empresa, qlonglong(e.tipo), e.serie, qlonglong(e.numero), e.data, e.total, e.posto, assinatura, texto};
            QVariant n = reg.Scalar(sql, v);
            // A type the company made since the owner named its types: named, then its row.
            if (!n.isValid() && !reg.Perdida() && reg.lastError().contains(kTipoAlheio)) {
                if (!reg.Scalar(QStringLiteral("SELECT RegistaSerie(?, ?)"), {e.empresa, qlonglong(e.tipo)}).isValid()) return falhou();
                n = reg.Scalar(sql, v);
            }
            if (!n.isValid()) return falhou();
            outros = n.toLongLong();
        } else {
            const QString login = qEnvironmentVariable("USER", QStringLiteral(""));
            if (reg.Execute(QStringLiteral("INSERT INTO RegistoNumeros ( %1 ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? ) ON CONFLICT DO NOTHING").arg(kColunasEscritas),
                            {e.empresa, qlonglong(e.tipo), e.serie, qlonglong(e.numero), e.data, e.total, e.posto, meu, assinatura, texto, login})
                < 0)
                return falhou();
            const QVariant n = reg.Scalar(QStringLiteral("SELECT COUNT(*) FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero = ? AND Resumo <> ?"),
                                          {e.empresa, qlonglong(e.tipo), qlonglong(e.numero), meu});
            if (!n.isValid()) return falhou();
            outros = n.toLongLong();
        }
        if (outros == 0) return {};
        // Every other row of the number read (a page at a time): rows that are not the
        // company's, however many, take nothing from this one.
        bool outro = false;
        const auto lido = percorreNumero(reg, e.empresa, e.tipo, e.numero, [&](const Entrada& x) {
            outro = x.resumo != meu && (!conta || conta(x));
            return !outro;
        });
        if (!lido) return lido.resultado();
        if (outro)
            return Resultado::recusada(QStringLiteral("O número %1/%2 já está no registo dos números emitidos da empresa com outra assinatura (foi emitido "
                                                      "e impresso antes por outro documento).")
                                           .arg(e.serie)
                                           .arg(e.numero));
        return {};
    };
    // One entry on PostgreSQL: the writer's call commits by itself, as durably as a unit's
    // COMMIT, in one round trip instead of two; the check after it only reads.
    if (entradas.size() == 1 && pg) return grava(entradas.front());
    db::Transaccao t(reg);
    if (!t.ok()) return falhou();
    for (const Entrada& e : entradas)
        if (Resultado r = grava(e); !r) return r;
    if (!t.Commit()) return falhou();
    return {};
}

QString resumo(const QString& assinatura, const QString& texto)
{
    return QString::fromLatin1(QCryptographicHash::hash((assinatura.trimmed() + u'\n' + texto).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString postoActual()
{
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    return QSysInfo::machineHostName() + u':' + QDir::cleanPath(pasta.isEmpty() ? QDir::currentPath() : pasta);
}

QString totalLegivel(const QString& total)
{
    bool ok = false;
    const double v = total.trimmed().toDouble(&ok);
    if (!ok) return total.trimmed();
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

void esquece()
{
    Registos& r = registos();
    const QMutexLocker trava(&r.m);
    r.porEmpresa.clear();
    r.porLigacao.clear();
}

} // namespace RegistoEmpresa
