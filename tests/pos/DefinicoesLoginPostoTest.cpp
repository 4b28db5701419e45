// A sale point's login may set its own session defaults for every setting of the user's context
// (ALTER ROLE <itself> SET, and IN DATABASE), from psql with the till's password: none of them
// changes what the program does. Each setting the server itself lists is tried with values made
// for its type; on the program's next connection every setting reads as it does with no
// defaults of the login's, and a sale is stored as it should be. PostgreSQL only: SQLite has no
// logins.
#include "VendaDb.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "support/Feito.h"
#include "support/LeitorExterno.h"
#include "support/Montantes.h"
#include "support/RecordingDialogs.h"

#include <QProcess>
#include <QUuid>

namespace {

using Par = std::pair<QString, QString>; // a setting and its value

// What the sweep found before the connection put the login's defaults back, kept as fixed rows:
// the first one it found, the two time-outs that cut the till's own connection mid-sale (the
// sale told lost), the temporary buffers that leave the sale's work table out of memory, the
// float digits that read a stored quantity of 0.345 back as 0.3, and the rest it told apart.
const std::vector<std::vector<Par>>& casosFixos()
{
    static const std::vector<std::vector<Par>> c{
        {{QStringLiteral("transform_null_equals"), QStringLiteral("on")}},
        {{QStringLiteral("idle_in_transaction_session_timeout"), QStringLiteral("1")}},
        {{QStringLiteral("idle_session_timeout"), QStringLiteral("1")}},
        {{QStringLiteral("temp_buffers"), QStringLiteral("1073741823")}},
        {{QStringLiteral("synchronous_commit"), QStringLiteral("local")}},
        {{QStringLiteral("timezone_abbreviations"), QStringLiteral("India")}},
        {{QStringLiteral("default_tablespace"), QStringLiteral("pg_global")}, {QStringLiteral("temp_tablespaces"), QStringLiteral("pg_global")}},
        {{QStringLiteral("restrict_nonsystem_relation_kind"), QStringLiteral("view")}},
        {{QStringLiteral("extra_float_digits"), QStringLiteral("-15")}, {QStringLiteral("lc_numeric"), QStringLiteral("POSIX")}},
        {{QStringLiteral("default_transaction_deferrable"), QStringLiteral("on")}, {QStringLiteral("default_transaction_isolation"), QStringLiteral("serializable")}},
        // On a busy machine: the session ended idle, or its socket given up, between the
        // server's welcome and the program's first statement, before that statement could put
        // them back (the open failed, told as "connection pointer is NULL").
        {{QStringLiteral("idle_session_timeout"), QStringLiteral("1")}, {QStringLiteral("tcp_user_timeout"), QStringLiteral("1")},
         {QStringLiteral("tcp_keepalives_idle"), QStringLiteral("1")}, {QStringLiteral("tcp_keepalives_interval"), QStringLiteral("1")},
         {QStringLiteral("tcp_keepalives_count"), QStringLiteral("1")}, {QStringLiteral("client_connection_check_interval"), QStringLiteral("1")}},
    };
    return c;
}

// Values a setting is tried with: a bool flipped, each value of an enum, the ends and a middle
// of a number (and its smallest positive one, a time-out's sharpest), crafted strings (search
// paths with the session's temporary schema first, or the login's own schema).
QStringList valoresDe(const QString& tipo, const QString& atual, const QStringList& enumeracao, const QString& minimo, const QString& maximo)
{
    if (tipo == u"bool") return {atual == u"on" ? QStringLiteral("off") : QStringLiteral("on")};
    if (tipo == u"enum") return enumeracao;
    if (tipo == u"integer" || tipo == u"real") {
        const double lo = minimo.toDouble(), hi = maximo.toDouble();
        QStringList v{minimo, maximo};
        v << (tipo == u"integer" ? QString::number(qint64(lo / 2 + hi / 2)) : QString::number(lo / 2 + hi / 2, 'g', 6));
        if (lo < 1 && hi > 1) v << QStringLiteral("1");
        return v;
    }
    return {QString(), QStringLiteral("pg_temp, public"), QStringLiteral("kv_proprio, pg_temp, \"$user\", public"), QStringLiteral("C"),
            QStringLiteral("C.UTF-8"), QStringLiteral("POSIX"), QStringLiteral("India"), QStringLiteral("Australia"), QStringLiteral("SQL, DMY"),
            QStringLiteral("German, MDY"), QStringLiteral("Pacific/Noumea"), QStringLiteral("Pacific/Pago_Pago"), QStringLiteral("pg_catalog.portuguese"),
            QStringLiteral("pg_default"), QStringLiteral("pg_global"), QStringLiteral("LATIN1"), QStringLiteral("SQL_ASCII"), QStringLiteral("view"),
            QStringLiteral("foreign-table"), QStringLiteral("heap"), QStringLiteral("all"), QStringLiteral("Caixa ' ç; \\ \"x\"")};
}

QString literal(const QString& s)
{
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

class DefinicoesLoginPostoTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // A sale point's login of its own, as the installer makes one: a role's defaults are
        // the server's, and the tests running beside this one log in as the shared one.
        login_ = QStringLiteral("kvt_%1_posto").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(login_)), 0) << cnDono().lastError().toStdString();
        ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), login_)));
        const db::ConnectionParams p = db::parseConnectionString(connectionStringDono());
        ligacao_ = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%4").arg(p.host).arg(p.port).arg(p.database, login_);
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        if (!login_.isEmpty()) {
            db::Connection admin;
            if (admin.Open(connectionStringDono())) admin.Execute(QStringLiteral("DROP SCHEMA IF EXISTS kv_proprio CASCADE"));
            admin.Close();
            if (admin.Open(kvtest::postgresDono())) admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login_));
        }
        VendaDb::TearDown();
    }
    QString login_, ligacao_; // the till's login and its connection string
    int contas_ = 0; // each try's account of its own: one that failed stays open
    static QString nomeAcentuado() { return QStringLiteral("Queijo São Jorge à fatia, ½ cura"); }

    // psql as the sale login, its own defaults kept out of this session (start-up options win
    // over them): its last statement's output, or "!" and the error.
    QString psqlPosto(const QString& sql)
    {
        const db::ConnectionParams p = db::parseConnectionString(ligacao_);
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
        env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c role=none -c statement_timeout=0 -c idle_session_timeout=0 "
                                                               "-c idle_in_transaction_session_timeout=0 -c default_transaction_read_only=off "
                                                               "-c exit_on_error=off -c local_preload_libraries= -c client_min_messages=error"));
        psql.setProcessEnvironment(env);
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"),
                                            QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port),
                                            QStringLiteral("-U"), p.user, QStringLiteral("-d"), p.database, QStringLiteral("-c"), sql});
        const bool ok = psql.waitForFinished(60000) && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
        if (psql.state() != QProcess::NotRunning) psql.kill(), psql.waitForFinished();
        return ok ? QString::fromUtf8(psql.readAllStandardOutput()).trimmed() : u'!' + QString::fromUtf8(psql.readAllStandardError()).trimmed();
    }
    // The login sets each pair as its own default (noBanco: IN DATABASE); what the server
    // refuses is left out. The pairs it took.
    std::vector<Par> define(const std::vector<Par>& pares, bool noBanco)
    {
        QStringList linhas;
        for (const Par& p : pares) linhas << u'[' + literal(p.first) + u',' + literal(p.second) + u']';
        const QString forma = noBanco ? QStringLiteral("' IN DATABASE ' || quote_ident(current_database())") : QStringLiteral("''");
        const QString limpa = QStringLiteral("ALTER ROLE CURRENT_USER RESET ALL; ALTER ROLE CURRENT_USER IN DATABASE \"%1\" RESET ALL").arg(db::parseConnectionString(ligacao_).database);
        if (pares.empty()) {
            EXPECT_EQ(psqlPosto(limpa), QString());
            return {};
        }
        const QString r = psqlPosto(limpa + QStringLiteral("; "
                                                   "DO $kv$ DECLARE p text[]; aceites text := ''; BEGIN FOREACH p SLICE 1 IN ARRAY ARRAY[%1]::text[] LOOP "
                                                   "BEGIN EXECUTE format('ALTER ROLE %I' || %2 || ' SET %I = %L', session_user, p[1], p[2]); "
                                                   "aceites := aceites || p[1] || chr(10); EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; "
                                                   "PERFORM set_config('kv.aceites', aceites, false); END $kv$; SELECT current_setting('kv.aceites')")
                                        .arg(linhas.join(u','), forma));
        EXPECT_FALSE(r.startsWith(u'!')) << r.toStdString();
        const QStringList aceites = r.split(u'\n', Qt::SkipEmptyParts);
        std::vector<Par> tomados;
        for (const Par& p : pares)
            if (aceites.contains(p.first)) tomados.push_back(p);
        return tomados;
    }
    // Every setting as a connection of the program reads it: its value, source and built-in value.
    using Retrato = QMap<QString, QStringList>;
    static Retrato retrato(db::Connection& c)
    {
        // The procedural language's settings are listed once it is loaded (a connection puts
        // a login's defaults back with it, one without any has not loaded it).
        c.Execute(QStringLiteral("DO $kv$ BEGIN END $kv$"));
        Retrato r;
        for (db::Recordset rs = c.Query(QStringLiteral("SELECT name, setting, source, boot_val FROM pg_settings UNION ALL SELECT 'role', "
                                                       "current_setting('role'), '', '' UNION ALL SELECT 'current_user', current_user, '', ''"));
             rs.ok() && !rs.Eof(); rs.MoveNext())
            r.insert(rs.Text(0), {rs.Text(1), rs.Text(2), rs.Text(3)});
        return r;
    }
    // The settings of c that are not as with no defaults of the login's. One the server took
    // from its file or command line, which the login may not read, may be back at its
    // built-in value (counted in porOmissao_).
    QStringList diferentes(db::Connection& c, const Retrato& semDefinicoes)
    {
        QStringList mal;
        const Retrato agora = retrato(c);
        for (auto i = agora.cbegin(); i != agora.cend(); ++i) {
            const QStringList antes = semDefinicoes.value(i.key());
            if (!antes.isEmpty() && antes[0] == i.value()[0]) continue;
            if (antes.size() == 3 && QStringList{QStringLiteral("configuration file"), QStringLiteral("command line"), QStringLiteral("environment variable")}.contains(antes[1])
                && i.value()[0] == antes[2]) {
                ++porOmissao_;
                continue;
            }
            mal << QStringLiteral("setting %1=%2 (%3)").arg(i.key(), i.value()[0], antes.value(0));
        }
        return mal;
    }
    int porOmissao_ = 0;
    // The program's own path on that till: connected anew, a sale stored with the next number,
    // dated by the server's clock, the right total, its ATCUD, a signature that verifies, and
    // the accented name and fractional quantity read back as written; every setting as with no
    // defaults of the login's. What went wrong, empty when nothing.
    QString prova(const Retrato& semDefinicoes)
    {
        db::Connection c;
        if (!c.Open(ligacao_)) return QStringLiteral("open: ") + c.lastError();
        QStringList mal = diferentes(c, semDefinicoes);
        const int n = cn().Scalar(QStringLiteral("SELECT COALESCE(MAX(NumDocumento), 0) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt() + 1;
        kvtest::dialogs().clear();
        {
            kvtest::EstacaoVenda e(c, ids_, QStringLiteral("D%1").arg(++contas_));
            // The cheese by weight under a name of its own, accented.
            if (!e.lancaConta() || c.Execute(QStringLiteral("UPDATE MesaPedidoLinha SET DescLinPM = ? WHERE CodMesa = ? AND RefArtLinPM = 'QJ'"),
                                             {nomeAcentuado(), e.conta}) != 1)
                return mal.join(u'|') + QStringLiteral("|account: ") + c.lastError();
            if (!e.vende()) return mal.join(u'|') + QStringLiteral("|sale: ") + kvtest::dialogs().messages().join(u'|');
        }
        const db::Recordset d = cn().Query(QStringLiteral("SELECT IdDocumento, NumDocumento, ATCUD, SAFT_Assinatura, TotDoc, "
                                                          "to_char(InsertDate, 'YYYY-MM-DD HH24:MI:SS') AS Gravado, "
                                                          "to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS') AS Agora FROM Documento "
                                                          "WHERE IdTipoDoc = %1 ORDER BY NumDocumento DESC")
                                               .arg(tipo_));
        if (d.Eof()) return mal.join(u'|') + QStringLiteral("|no document");
        if (d.Long("NumDocumento") != n) mal << QStringLiteral("number %1").arg(d.Long("NumDocumento"));
        if (!d.Text("ATCUD").endsWith(QStringLiteral("-%1").arg(n))) mal << QStringLiteral("ATCUD ") + d.Text("ATCUD");
        if (d.Cur("TotDoc") != kvtest::C("24.76")) mal << QStringLiteral("total ") + d.Text("TotDoc");
        const QDateTime gravado = QDateTime::fromString(d.Text("Gravado"), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        servidor = QDateTime::fromString(d.Text("Agora"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!gravado.isValid() || std::abs(gravado.secsTo(servidor)) > 120) mal << QStringLiteral("stored at ") + d.Text("Gravado") + u' ' + d.Text("Agora");
        QString erro;
        if (!kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(qint32(d.Long("IdDocumento"))), d.Text("SAFT_Assinatura"), &erro))
            mal << QStringLiteral("signature ") + erro;
        // Read back through the till's own connection.
        const db::Recordset l = c.Query(QStringLiteral("SELECT DesProduto, QuantLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? AND RefProduto = 'QJ'"),
                                        {d.Long("IdDocumento")});
        if (l.Eof() || l.Text(0) != nomeAcentuado() || l.Cur("QuantLinhaDoc") != kvtest::C("0.345"))
            mal << QStringLiteral("read back ") + (l.Eof() ? QStringLiteral("none") : l.Text(0) + u' ' + l.Text(1));
        c.Close();
        return mal.join(u'|');
    }
    // The pairs set (in the form given), then the program's path: the smallest set of pairs
    // that still shows a fault, halving on a fault, and what it was; nothing when none.
    std::pair<std::vector<Par>, QString> procura(const std::vector<Par>& pares, bool noBanco, const Retrato& semDefinicoes, int& aceites)
    {
        const std::vector<Par> tomados = define(pares, noBanco);
        aceites += int(tomados.size());
        QString mal = prova(semDefinicoes);
        define({}, noBanco);
        if (mal.isEmpty()) return {};
        std::vector<Par> falha = tomados;
        for (bool partiu = true; partiu && falha.size() > 1;) {
            partiu = false;
            const auto meio = falha.begin() + qsizetype(falha.size() / 2);
            for (std::vector<Par> metade : {std::vector<Par>(falha.begin(), meio), std::vector<Par>(meio, falha.end())}) {
                define(metade, noBanco);
                const QString m = prova(semDefinicoes);
                define({}, noBanco);
                if (!m.isEmpty()) {
                    falha = metade;
                    mal = m;
                    partiu = true;
                    break;
                }
            }
        }
        return {falha, mal};
    }
    static std::string descreve(const std::vector<Par>& pares)
    {
        QStringList s;
        for (const Par& p : pares) s << p.first + QStringLiteral(" = ") + literal(p.second);
        return s.join(QStringLiteral(", ")).toStdString();
    }
};

TEST_P(DefinicoesLoginPostoTest, NoDefaultTheLoginGivesItselfChangesWhatTheProgramDoes)
{
    // A schema the login owns (an administrator's doing: no login makes one), each statement
    // that finds its functions and operators there in place of the engine's failing: a search
    // path of the login's naming it first is never the program's.
    execDono(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(login_));
    execDono(QStringLiteral("CREATE SCHEMA kv_proprio AUTHORIZATION %1").arg(login_));
    db::Connection limpa;
    ASSERT_TRUE(limpa.Open(ligacao_)) << limpa.lastError().toStdString();
    QString erro;
    ASSERT_TRUE(kvtest::armadilhaTrabalho(limpa, erro)) << erro.toStdString();
    ASSERT_TRUE(psqlPosto(QStringLiteral("SET search_path = kv_proprio, pg_catalog, public; SELECT upper('x'::varchar)")).contains(QStringLiteral("armadilha")));
    const Retrato semDefinicoes = retrato(limpa);
    limpa.Close();
    ASSERT_EQ(prova(semDefinicoes).toStdString(), "");

    // The settings of the user's context, as this server lists them.
    struct Definicao {
        QString nome;
        QStringList valores;
    };
    std::vector<Definicao> definicoes;
    // Its procedural language's settings are listed once it is loaded.
    ASSERT_GE(cn().Execute(QStringLiteral("DO $kv$ BEGIN END $kv$")), 0) << cn().lastError().toStdString();
    for (db::Recordset rs = cn().Query(QStringLiteral("SELECT name, vartype, setting, array_to_string(enumvals, chr(10)), min_val, max_val FROM pg_settings "
                                                      "WHERE context = 'user' ORDER BY name"));
         !rs.Eof(); rs.MoveNext()) {
        // Loaded before any statement, from what an administrator placed under the server's
        // plugins (anything else refuses that login's own connections): no session's setting.
        if (rs.Text(0) == u"local_preload_libraries") continue;
        definicoes.push_back({rs.Text(0), valoresDe(rs.Text(1), rs.Text(2), rs.Text(3).split(u'\n', Qt::SkipEmptyParts), rs.Text(4), rs.Text(5))});
    }
    ASSERT_GT(definicoes.size(), 50u);
    const QString grupo = cn().Scalar(QStringLiteral("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                                                     "WHERE m.member = (SELECT oid FROM pg_roles WHERE rolname = ?) ORDER BY 1 LIMIT 1"),
                                      {login_})
                              .toString();
    ASSERT_FALSE(grupo.isEmpty());

    // Batch k sets the k-th value of every setting that has one.
    std::vector<std::vector<Par>> lotes = casosFixos();
    lotes.push_back({{QStringLiteral("role"), grupo}});
    for (qsizetype k = 0;; ++k) {
        std::vector<Par> lote;
        for (const Definicao& d : definicoes)
            if (k < d.valores.size()) lote.emplace_back(d.nome, d.valores[k]);
        if (lote.empty()) break;
        lotes.push_back(lote);
    }
    int aceites = 0, tentados = 0;
    for (bool noBanco : {false, true}) {
        for (const std::vector<Par>& lote : lotes) {
            tentados += int(lote.size());
            const auto [falha, mal] = procura(lote, noBanco, semDefinicoes, aceites);
            EXPECT_TRUE(mal.isEmpty()) << (noBanco ? "IN DATABASE: " : "") << descreve(falha) << ": " << mal.toStdString();
        }
    }
    // What the server let the login hold of what was tried.
    std::printf("login defaults tried %d, held %d; settings back at their built-in value (the server's own unreadable) %d\n", tentados, aceites,
                porOmissao_);
    EXPECT_GT(aceites, 0);
}

// What the database's owner sets for the database (every login's) stays under a login's own
// defaults: the connection puts the login's back to it, not to the server's.
TEST_P(DefinicoesLoginPostoTest, TheDatabasesOwnSettingsStayUnderTheLogins)
{
    const QString base = cn().params().database;
    execDono(QStringLiteral("ALTER DATABASE \"%1\" SET synchronous_commit = 'remote_write'").arg(base));
    execDono(QStringLiteral("ALTER DATABASE \"%1\" SET work_mem = '8MB'").arg(base));
    for (bool noBanco : {false, true}) {
        SCOPED_TRACE(noBanco ? "IN DATABASE" : "everywhere");
        EXPECT_EQ(define({{QStringLiteral("synchronous_commit"), QStringLiteral("off")}, {QStringLiteral("work_mem"), QStringLiteral("64")},
                          {QStringLiteral("temp_buffers"), QStringLiteral("100")}},
                         noBanco)
                      .size(),
                  3u);
        db::Connection c;
        ASSERT_TRUE(c.Open(ligacao_)) << c.lastError().toStdString();
        EXPECT_EQ(c.Scalar(QStringLiteral("SHOW synchronous_commit")).toString(), QStringLiteral("remote_write"));
        EXPECT_EQ(c.Scalar(QStringLiteral("SHOW work_mem")).toString(), QStringLiteral("8MB"));
        // One the database does not set: the server's, as a login with no defaults reads it.
        EXPECT_EQ(c.Scalar(QStringLiteral("SHOW temp_buffers")).toString(), cnDono().Scalar(QStringLiteral("SHOW temp_buffers")).toString());
        c.Close();
        define({}, noBanco);
    }
    execDono(QStringLiteral("ALTER DATABASE \"%1\" RESET ALL").arg(base));
}

// A value the database names that the session refuses (a tablespace gone: only a warning at
// each start) gives way to the built-in one under the login's own default, and the till still
// connects and sells.
TEST_P(DefinicoesLoginPostoTest, ADatabasesValueTheSessionRefusesGivesWayToTheBuiltInOne)
{
    const QString base = cn().params().database;
    db::Connection limpa;
    ASSERT_TRUE(limpa.Open(ligacao_)) << limpa.lastError().toStdString();
    const Retrato semDefinicoes = retrato(limpa);
    limpa.Close();
    execDono(QStringLiteral("ALTER DATABASE \"%1\" SET default_tablespace = 'kv_nenhum'").arg(base));
    EXPECT_EQ(define({{QStringLiteral("default_tablespace"), QStringLiteral("pg_default")}}, false).size(), 1u);
    EXPECT_EQ(prova(semDefinicoes).toStdString(), "");
    define({}, false);
    execDono(QStringLiteral("ALTER DATABASE \"%1\" RESET ALL").arg(base));
}

// What the program's statements read by is pinned at the connection's start, over the
// database's own defaults too (its owner's ALTER DATABASE ... SET): the till's connection reads
// every setting as with none, and its sale is stored and read back whole.
TEST_P(DefinicoesLoginPostoTest, WhatTheProgramReadsByStaysPinnedOverTheDatabasesOwnDefaults)
{
    const QString base = cn().params().database;
    db::Connection limpa;
    ASSERT_TRUE(limpa.Open(ligacao_)) << limpa.lastError().toStdString();
    const Retrato semDefinicoes = retrato(limpa);
    limpa.Close();
    const std::vector<Par> daBase{
        {QStringLiteral("extra_float_digits"), QStringLiteral("-15")},       {QStringLiteral("transform_null_equals"), QStringLiteral("on")},
        {QStringLiteral("DateStyle"), QStringLiteral("SQL, DMY")},            {QStringLiteral("IntervalStyle"), QStringLiteral("sql_standard")},
        {QStringLiteral("bytea_output"), QStringLiteral("hex")},              {QStringLiteral("standard_conforming_strings"), QStringLiteral("off")},
        {QStringLiteral("row_security"), QStringLiteral("off")},              {QStringLiteral("xmloption"), QStringLiteral("document")},
        {QStringLiteral("lock_timeout"), QStringLiteral("1")},                {QStringLiteral("statement_timeout"), QStringLiteral("1")},
        {QStringLiteral("exit_on_error"), QStringLiteral("on")},              {QStringLiteral("idle_session_timeout"), QStringLiteral("1")},
        {QStringLiteral("idle_in_transaction_session_timeout"), QStringLiteral("1")}, {QStringLiteral("client_min_messages"), QStringLiteral("debug5")},
        {QStringLiteral("search_path"), QStringLiteral("pg_temp, public")},   {QStringLiteral("default_transaction_read_only"), QStringLiteral("on")},
    };
    for (const Par& p : daBase) execDono(QStringLiteral("ALTER DATABASE \"%1\" SET %2 = %3").arg(base, p.first, literal(p.second)));
    const QString mal = prova(semDefinicoes);
    execDono(QStringLiteral("ALTER DATABASE \"%1\" RESET ALL").arg(base));
    EXPECT_EQ(mal.toStdString(), "");
}

// The till's environment may carry the client library's own variables (a shell profile, a
// service file): some reach the server's start-up settings beside the program's. Each, one at
// a time and all together: the program's connection reads every setting as without them and
// stores a sale as it should.
TEST_P(DefinicoesLoginPostoTest, WhatTheProgramReadsByStaysPinnedOverTheTillsEnvironment)
{
    db::Connection limpa;
    ASSERT_TRUE(limpa.Open(ligacao_)) << limpa.lastError().toStdString();
    const Retrato semDefinicoes = retrato(limpa);
    limpa.Close();
    const std::vector<Par> ambiente{
        {QStringLiteral("PGDATESTYLE"), QStringLiteral("SQL, DMY")},
        {QStringLiteral("PGTZ"), QStringLiteral("Pacific/Noumea")},
        {QStringLiteral("PGOPTIONS"), QStringLiteral("-c extra_float_digits=-15")},
        {QStringLiteral("PGOPTIONS"), QStringLiteral("-c default_transaction_isolation=serializable")},
        {QStringLiteral("PGCLIENTENCODING"), QStringLiteral("LATIN1")},
    };
    std::vector<std::vector<Par>> casos;
    for (const Par& p : ambiente) casos.push_back({p});
    casos.push_back({ambiente[0], ambiente[1], ambiente[3], ambiente[4]});
    for (const std::vector<Par>& caso : casos) {
        SCOPED_TRACE(descreve(caso));
        for (const Par& p : caso) qputenv(p.first.toLatin1().constData(), p.second.toUtf8());
        const QString mal = prova(semDefinicoes);
        for (const Par& p : caso) qunsetenv(p.first.toLatin1().constData());
        EXPECT_EQ(mal.toStdString(), "");
    }
}

// A login whose name the server writes quoted (capitals, a space, a quote) is told from its
// defaults as any other: the program's connection reads each it set as a login with none does.
TEST_P(DefinicoesLoginPostoTest, ALoginWhoseNameIsQuotedHasItsDefaultsPutBackToo)
{
    const QString nome = QStringLiteral("Kvt_%1 Caixa \"1\"").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    const QString id = cnDono().Scalar(QStringLiteral("SELECT quote_ident(?)"), {nome}).toString();
    ASSERT_TRUE(id.startsWith(u'"')) << id.toStdString();
    ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'kv'").arg(id)), 0) << cnDono().lastError().toStdString();
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), nome)));
    const QStringList definidas{QStringLiteral("work_mem"), QStringLiteral("enable_seqscan"), QStringLiteral("temp_buffers")};
    ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER ROLE %1 SET work_mem = '64kB'").arg(id)), 0) << cnDono().lastError().toStdString();
    ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER ROLE %1 SET enable_seqscan = off").arg(id)), 0);
    ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER ROLE %1 SET temp_buffers = 100").arg(id)), 0);
    const db::ConnectionParams p = db::parseConnectionString(connectionStringDono());
    db::Connection limpa, c;
    ASSERT_TRUE(limpa.Open(ligacao_)) << limpa.lastError().toStdString();
    const bool aberta = c.Open(QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=kv").arg(p.host).arg(p.port).arg(p.database, nome));
    EXPECT_TRUE(aberta) << c.lastError().toStdString();
    if (aberta) {
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT session_user")).toString(), nome);
        for (const QString& d : definidas)
            EXPECT_EQ(c.Scalar(QStringLiteral("SHOW ") + d).toString(), limpa.Scalar(QStringLiteral("SHOW ") + d).toString()) << d.toStdString();
    }
    c.Close();
    db::Connection admin;
    if (admin.Open(kvtest::postgresDono())) admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(id));
}

INSTANTIATE_TEST_SUITE_P(Engines, DefinicoesLoginPostoTest, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());

} // namespace
