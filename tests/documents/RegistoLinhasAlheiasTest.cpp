#include "DocumentosAssinados.h"
#include "documents/RegistoAssinado.h"
#include "base/ValoresPrograma.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmpresa.h"
#include "support/LeitorExterno.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <limits>

namespace {

// What a dishonest employee with a till's password writes into the company's register of
// issued numbers, from the engine's own client (psql as the till's login on the register's
// database; the sqlite3 shell on its file): rows at the number the next sale takes, chained onto
// the real previous document, or genuine rows copied under another type or number. None of it
// stops a till, closes a series or takes the real row's place; each such row is told once, with
// the login that wrote it, by the sale point that met it.
class RegistoLinhasAlheiasTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        CadeiaSerie::esquece();
        marca_ = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(pg() ? cnDono() : cn()).texto(), QString());
    }
    void TearDown() override
    {
        posto();
        CadeiaSerie::esquece();
        apagaRegistoEmpresa();
        DocumentosAssinados::TearDown();
    }
    bool pg() const { return engine() == db::Engine::PostgreSQL; }
    db::Connection& reg()
    {
        const auto r = RegistoEmpresa::abre(cn(), marca_);
        if (!r || !*r) throw std::runtime_error("register not open: " + r.resultado().texto().toStdString());
        return **r;
    }
    qint32 serie(const QString& codigo)
    {
        return tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), codigo}, {QStringLiteral("SerieTipoDoc"), codigo}});
    }
    QString assinatura(qint32 tipo, int numero)
    {
        return coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2").arg(tipo).arg(numero)).trimmed();
    }
    // The till's login (or whoever holds the SQLite file) from the engine's client.
    std::pair<bool, std::string> cliente(const QString& sql)
    {
        QString erro;
        const bool ok = kvtest::clienteExterno(reg(), sql, erro);
        return {ok, erro.toStdString()};
    }
    // quantas rows at `numero` of the series, each with a made-up signature, their text chained
    // onto the signature `anterior` as the program's would be.
    std::pair<bool, std::string> forja(qint32 tipo, const QString& nome, qint32 numero, int quantas, const QString& anterior)
    {
        const QString texto = QStringLiteral("2024-05-02;2024-05-02T10:00:00;%1/%2;0.01;%3").arg(nome).arg(numero).arg(anterior);
        if (pg())
            return cliente(QStringLiteral("SELECT count(RegistaNumero('%1', %2, '%3', %4, '2024-05-02', '0.01', 'forjado', 'QUFB' || g, '%5')) "
                                          "FROM generate_series(1, %6) AS g")
                               .arg(marca_)
                               .arg(tipo)
                               .arg(nome)
                               .arg(numero)
                               .arg(texto)
                               .arg(quantas));
        return cliente(QStringLiteral("WITH RECURSIVE g(n) AS ( SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %6 ) INSERT INTO RegistoNumeros ( Empresa, "
                                      "IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, Texto ) SELECT '%1', %2, '%3', %4, '2024-05-02', "
                                      "'0.01', 'forjado', 'forjada' || n, 'QUFB' || n, '%5' FROM g")
                           .arg(marca_)
                           .arg(tipo)
                           .arg(nome)
                           .arg(numero)
                           .arg(texto)
                           .arg(quantas));
    }
    // A genuine row of the register filed again under another type and number, as the till's
    // login can: through the owner's writer on PostgreSQL (which takes the series its caller
    // gives), by INSERT on SQLite.
    std::pair<bool, std::string> copia(const RegistoEmpresa::Entrada& x, qint32 tipo, qint32 numero)
    {
        // The type named first, as any sale login may name one of the company's.
        if (pg())
            return cliente(QStringLiteral("SELECT RegistaSerie('%1', %2); SELECT RegistaNumero('%1', %2, '%3', %4, '%5', '%6', 'copiado', '%7', '%8')")
                               .arg(marca_)
                               .arg(tipo)
                               .arg(x.serie)
                               .arg(numero)
                               .arg(x.data, x.total, x.assinatura, x.texto));
        return cliente(QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, Texto ) "
                                      "VALUES ( '%1', %2, '%3', %4, '%5', '%6', 'copiado', '%7', '%8', '%9' )")
                           .arg(marca_)
                           .arg(tipo)
                           .arg(x.serie)
                           .arg(numero)
                           .arg(x.data, x.total, x.resumo, x.assinatura, x.texto));
    }
    // Rows written into the register by whoever may write them there directly: its owner
    // (PostgreSQL), whoever holds its file (SQLite).
    void comoDonoDoRegisto(const QString& sql)
    {
        if (!pg()) {
            const auto r = cliente(sql);
            ASSERT_TRUE(r.first) << r.second;
            return;
        }
        db::Connection dono;
        ASSERT_TRUE(dono.Open(kvtest::comoDono(reg().ConnectionString()))) << dono.lastError().toStdString();
        ASSERT_GE(dono.Execute(sql), 0) << dono.lastError().toStdString();
    }
    // quantas rows at `numero` of made-up signatures whose digests sort before any real one's.
    void baixas(qint32 tipo, const QString& nome, qint32 numero, int quantas)
    {
        const QString resumo = pg() ? QStringLiteral("lpad(g::text, 64, '0')") : QStringLiteral("printf('%064d', g)");
        const QString de = pg() ? QStringLiteral("generate_series(1, %1) AS g").arg(quantas)
                                : QStringLiteral("(WITH RECURSIVE c(g) AS ( SELECT 1 UNION ALL SELECT g + 1 FROM c WHERE g < %1 ) SELECT g FROM c)").arg(quantas);
        comoDonoDoRegisto(QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, "
                                         "Texto ) SELECT '%1', %2, '%3', %4, '2024-05-02', '0.01', 'forjado', %5, 'QUFB' || g, "
                                         "'2024-05-02;2024-05-02T10:00:00;%3/%4;0.01;' FROM %6")
                              .arg(marca_)
                              .arg(tipo)
                              .arg(nome)
                              .arg(numero)
                              .arg(resumo, de));
    }
    // The owner removes rows of the register: on PostgreSQL as the owner of its database; on
    // SQLite as the notice says (a file in the sale point folder, then the start).
    void apagaComoDono(const QString& onde)
    {
        if (pg()) {
            db::Connection dono;
            ASSERT_TRUE(dono.Open(kvtest::comoDono(reg().ConnectionString()))) << dono.lastError().toStdString();
            ASSERT_GE(dono.Execute(QStringLiteral("DELETE FROM RegistoNumeros WHERE ") + onde), 0) << dono.lastError().toStdString();
            return;
        }
        QFile pedido(QDir(DV2004RotinasBase::PastaPrograma()).absoluteFilePath(QStringLiteral("apagar-linhas-forjadas")));
        ASSERT_TRUE(pedido.open(QIODevice::WriteOnly));
        pedido.close();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(cn()).texto(), QString());
        EXPECT_FALSE(pedido.exists()) << "done, the request is removed";
    }
    struct Arranque {
        QString paradas;
        QStringList avisos;
    };
    Arranque arranca()
    {
        CadeiaSerie::esquece();
        Arranque a;
        a.paradas = CadeiaSerie::confereArranque(cn()).texto();
        a.avisos = CadeiaSerie::AvisosForjadas();
        return a;
    }
    // How many rows of number `numero` of the series the notices name, each notice naming `quem`.
    static int nomeadas(const QStringList& avisos, const QString& numero, const QString& quem)
    {
        int n = 0;
        const QRegularExpression um(QStringLiteral("tem (uma|\\d+) linhas? de %1 que não confer\\S+ com a assinatura da empresa \\(escritas? por %2[ ,)]")
                                        .arg(QRegularExpression::escape(numero), QRegularExpression::escape(quem)));
        for (const QString& a : avisos)
            if (const auto m = um.match(a); m.hasMatch()) n += m.captured(1) == u"uma" ? 1 : m.captured(1).toInt();
        return n;
    }
    QString quem() { return pg() ? cn().params().user : QStringLiteral("um utilizador sem nome"); }
    int estado(qint32 tipo) { return coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(); }
    QString marca_;
};

// Rows at the next number from a till's login, however many: the next till signs and registers
// its real row, every till sells on, nothing is closed, and the rows are told once each with
// their writer. With the real row missing (as a ticket printed without its row would leave
// it), the next start puts it back from the database and copies nothing forged into the sale
// point's places, so the owner's deletion of the forged rows afterwards closes nothing. A
// till's session holding what the register's writer once locked on makes no till wait.
TEST_P(RegistoLinhasAlheiasTest, RowsOfATillsLoginAtTheNextNumberStopNoTill)
{
    const struct {
        const char* nome;
        int linhas;
        bool semReal;  // the real row lost afterwards, then the forged rows deleted by the owner
        bool sessao;   // PostgreSQL: a till's session left open in the register's writer
    } casos[] = {{"one row", 1, false, false},
                 {"16 rows", 16, false, false},
                 {"1,000 rows", 1000, false, false},
                 {"one row, the real one missing, the owner's deletion afterwards", 1, true, false},
                 {"the register's lock held by a till's session", 0, false, true}};
    QTemporaryDir pastaB;
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.sessao && !pg()) continue; // SQLite: whoever holds the file holds its one writer's lock
        posto();
        const QString codigo = QStringLiteral("L%1").arg(++i);
        const QString nome = QStringLiteral("FS ") + codigo;
        const qint32 tipo = serie(codigo);
        for (int n = 0; n < 2; ++n) ASSERT_TRUE(escreve({tipo}).ok);
        std::unique_ptr<QProcess> sessao;
        if (k.linhas > 0) {
            const auto f = forja(tipo, nome, 3, k.linhas, assinatura(tipo, 2));
            ASSERT_TRUE(f.first) << f.second;
        }
        if (k.sessao) {
            // The old advisory key, and the writer's own call, in a unit the session leaves open.
            sessao = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            const db::ConnectionParams& p = reg().params();
            env.insert(QStringLiteral("PGPASSWORD"), p.password);
            sessao->setProcessEnvironment(env);
            const QString texto = QStringLiteral("2024-05-02;2024-05-02T10:00:00;%1/3;0.01;%2").arg(nome, assinatura(tipo, 2));
            sessao->start(QStringLiteral("psql"),
                          {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port),
                           QStringLiteral("-U"), p.user, QStringLiteral("-d"), p.database, QStringLiteral("-c"),
                           QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(hashtext('RegistoNumeros|%1'), %2); SELECT RegistaNumero('%1', %2, '%3', 3, "
                                          "'2024-05-02', '0.01', 'forjado', 'QUFB', '%4'); SELECT 'kv-sessao', pg_sleep(600);")
                               .arg(marca_)
                               .arg(tipo)
                               .arg(nome, texto)});
            ASSERT_TRUE(sessao->waitForStarted());
            // Until the session is in its sleep, holding all it took.
            const QDeadlineTimer limite(60000);
            bool dentro = false;
            while (!dentro && !limite.hasExpired()) {
                dentro = cn().Scalar(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%kv-sessao%' "
                                                    "AND datname = ?"), {p.database}).isValid();
                if (!dentro) QThread::msleep(20);
            }
            ASSERT_TRUE(dentro) << "the till's session never got to its sleep";
        }
        // Another till signs the number: its real row is registered beside the others.
        outroPosto(pastaB);
        const Escrito tres = escreve({tipo});
        ASSERT_TRUE(tres.ok) << tres.mensagem.toStdString();
        const QString real = RegistoEmpresa::resumo(assinatura(tipo, 3), textoGuardado(tres.id));
        EXPECT_TRUE(RegistoEmpresa::comResumo(reg(), marca_, tipo, 3, real).valor().has_value());
        if (sessao) {
            ASSERT_TRUE(cliente(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%kv-sessao%' "
                                               "AND datname = current_database() AND pid <> pg_backend_pid()")).first);
            sessao->waitForFinished();
        }
        if (k.semReal) {
            if (pg()) {
                ASSERT_NO_FATAL_FAILURE(apagaComoDono(QStringLiteral("IdTipoDoc = %1 AND Resumo = '%2'").arg(tipo).arg(real)));
            } else {
                const auto x = RegistoEmpresa::comResumo(reg(), marca_, tipo, 3, real);
                ASSERT_TRUE(x && *x);
                ASSERT_TRUE(RegistoEmpresa::apagaForjadas(reg(), {**x}));
            }
        }
        // Each sale point starts: nothing stopped, and the rows told by those that met them.
        int ditas = 0;
        for (const bool b : {false, true}) {
            if (b) outroPosto(pastaB);
            else posto();
            const Arranque a = arranca();
            EXPECT_EQ(a.paradas.toStdString(), "");
            const int aqui = nomeadas(a.avisos, nome + QStringLiteral("/3"), quem());
            EXPECT_LE(aqui, k.linhas) << a.avisos.join(u'\n').toStdString();
            EXPECT_EQ(a.avisos.count(), aqui > 0 ? 1 : 0) << a.avisos.join(u'\n').toStdString();
            ditas += aqui;
        }
        EXPECT_GE(ditas, k.linhas);
        EXPECT_TRUE(RegistoEmpresa::comResumo(reg(), marca_, tipo, 3, real).valor().has_value()) << "the real row is back";
        if (k.semReal) {
            ASSERT_NO_FATAL_FAILURE(apagaComoDono(QStringLiteral("IdTipoDoc = %1 AND Resumo <> '%2' AND Numero = 3").arg(tipo).arg(real)));
            EXPECT_TRUE(RegistoEmpresa::comResumo(reg(), marca_, tipo, 3, real).valor().has_value()) << "only what does not verify is deleted";
        }
        // Every till sells on, and says nothing more.
        for (const bool b : {false, true}) {
            if (b) outroPosto(pastaB);
            else posto();
            const Arranque a = arranca();
            EXPECT_EQ(a.paradas.toStdString(), "");
            EXPECT_EQ(a.avisos, QStringList()) << "told once";
            for (int n = 0; n < 2; ++n) {
                const Escrito e = escreve({tipo});
                EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
            }
        }
        EXPECT_NE(estado(tipo), 9);
        EXPECT_EQ(coluna(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 7);
    }
}

// The register takes rows of the company's own types only: those its owner named, and a series
// made since, named by the sale point that first registers a number of it. From a till's login,
// rows of a type the company lacks or under another company's mark are refused however many
// (the register no larger), and the login names so many new types and no more; the company's
// series sell on, a new one included.
TEST_P(RegistoLinhasAlheiasTest, RowsOfATypeTheCompanyLacksTakeNoRoom)
{
    if (!pg()) GTEST_SKIP() << "SQLite: the register is a file beside the company's, no login between them";
    const auto linhas = [&] { return reg().Scalar(QStringLiteral("SELECT count(*) FROM RegistoNumeros")).toLongLong(); };
    const auto nomeados = [&] {
        return reg().Scalar(QStringLiteral("SELECT count(*) FROM SeriesEmpresa WHERE Login = ?"), {cn().params().user}).toInt();
    };
    // Made after the owner named the types: its first sale names it.
    const qint32 tipo = serie(QStringLiteral("N1"));
    ASSERT_TRUE(escreve({tipo}).ok);
    EXPECT_TRUE(reg().Scalar(QStringLiteral("SELECT 1 FROM SeriesEmpresa WHERE Empresa = ? AND IdTipoDoc = ? AND Login = ?"),
                             {marca_, qlonglong(tipo), cn().params().user})
                    .isValid());
    const qint64 antes = linhas();
    const struct {
        const char* oque;
        QString empresa;
        qint32 tipo;
    } alheios[] = {{"a type the company lacks", marca_, 999999}, {"another company's mark", QStringLiteral("outra"), tipo}};
    for (const auto& a : alheios) {
        SCOPED_TRACE(a.oque);
        const auto f = cliente(QStringLiteral("SELECT count(RegistaNumero('%1', %2, 'ZZ Z', g, '2024-05-02', '0.01', 'forjado', 'QUFB' || g, "
                                              "'2024-05-02;2024-05-02T10:00:00;ZZ Z/' || g || ';0.01;')) FROM generate_series(1, 1000) AS g")
                                   .arg(a.empresa)
                                   .arg(a.tipo));
        EXPECT_FALSE(f.first);
        EXPECT_NE(f.second.find("não é uma série da empresa"), std::string::npos) << f.second;
    }
    EXPECT_EQ(linhas(), antes);
    // Another company's mark is named by no login.
    EXPECT_FALSE(cliente(QStringLiteral("SELECT RegistaSerie('outra', 999999)")).first);
    // Types named up to the login's quota, then one more: refused, naming the owner's way on.
    const int livres = RegistoEmpresa::kSeriesPorLogin - nomeados();
    ASSERT_GT(livres, 1);
    const auto nomeia = [&](int de, int quantos) {
        return cliente(QStringLiteral("SELECT sum(RegistaSerie('%1', g)) FROM generate_series(%2, %3) AS g").arg(marca_).arg(de).arg(de + quantos - 1));
    };
    const auto ate = nomeia(1000000, livres);
    EXPECT_TRUE(ate.first) << ate.second;
    const auto mais = nomeia(2000000, 1);
    EXPECT_FALSE(mais.first);
    EXPECT_NE(mais.second.find("--actualizar"), std::string::npos) << mais.second;
    EXPECT_EQ(nomeados(), RegistoEmpresa::kSeriesPorLogin);
    // The company's series still sell and register.
    const Escrito e = escreve({tipo});
    ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
    EXPECT_EQ(linhas(), antes + 1);
    // The owner's run keeps the company's types as its own and drops the others: the login's
    // quota given back, a row of a type it named refused.
    ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(cnDono()).texto(), QString());
    EXPECT_EQ(nomeados(), 0);
    EXPECT_TRUE(reg().Scalar(QStringLiteral("SELECT 1 FROM SeriesEmpresa WHERE Empresa = ? AND IdTipoDoc = ?"), {marca_, qlonglong(tipo)}).isValid());
    const auto depois = cliente(QStringLiteral("SELECT RegistaNumero('%1', 1000000, 'ZZ Z', 1, '2024-05-02', '0.01', 'forjado', 'QUFB', "
                                               "'2024-05-02;2024-05-02T10:00:00;ZZ Z/1;0.01;')")
                                    .arg(marca_));
    EXPECT_FALSE(depois.first);
    EXPECT_NE(depois.second.find("não é uma série da empresa"), std::string::npos) << depois.second;
    CadeiaSerie::esquece();
    const Escrito e2 = escreve({tipo});
    ASSERT_TRUE(e2.ok) << e2.mensagem.toStdString();
    EXPECT_EQ(linhas(), antes + 2);
}

// A genuine row of the register (its text, the company's signature) filed again by a till's
// login under a series that has not sold, and under the next number of its own: neither counts,
// since the text the signature covers names another series or number. The one under the other
// type is told as what it is (the company's signature, another series' document), the other as
// a row that does not verify. The unused series signs its first document, the own one its
// next, nothing is closed.
TEST_P(RegistoLinhasAlheiasTest, AGenuineRowReplayedUnderAnotherTypeOrNumberIsAForgedOne)
{
    const qint32 p1 = serie(QStringLiteral("P1"));
    const qint32 p2 = serie(QStringLiteral("P2"));
    ASSERT_TRUE(escreve({p1}).ok);
    const auto linhas = RegistoEmpresa::desde(reg(), marca_, p1, 1);
    ASSERT_TRUE(linhas && linhas->size() == 1);
    const RegistoEmpresa::Entrada genuina = linhas->first();
    const auto outroTipo = copia(genuina, p2, 1);
    EXPECT_TRUE(outroTipo.first) << outroTipo.second << " (the writer cannot know the type's series)";
    // At number 2 of its own series: PostgreSQL's writer refuses a text naming another number.
    const auto outroNumero = copia(genuina, p1, 2);
    EXPECT_EQ(outroNumero.first, !pg()) << outroNumero.second;
    const Arranque a = arranca();
    EXPECT_EQ(a.paradas.toStdString(), "");
    EXPECT_EQ(nomeadas(a.avisos, QStringLiteral("FS P1/1"), quem()), 0) << a.avisos.join(u'\n').toStdString();
    EXPECT_EQ(a.avisos.filter(QStringLiteral("tem uma linha de FS P1/1 com a assinatura da empresa guardada no registo da série FS P2 (escrita por %1")
                                  .arg(quem()))
                  .size(),
              1)
        << a.avisos.join(u'\n').toStdString();
    EXPECT_EQ(a.avisos.filter(QStringLiteral("é a cópia de um documento verdadeiro de outra série")).size(), 1) << a.avisos.join(u'\n').toStdString();
    EXPECT_EQ(nomeadas(a.avisos, QStringLiteral("FS P1/2"), quem()), pg() ? 0 : 1) << a.avisos.join(u'\n').toStdString();
    const Escrito primeiro = escreve({p2});
    EXPECT_TRUE(primeiro.ok) << primeiro.mensagem.toStdString();
    EXPECT_EQ(primeiro.numero, 1);
    const Escrito segundo = escreve({p1});
    EXPECT_TRUE(segundo.ok) << segundo.mensagem.toStdString();
    EXPECT_EQ(segundo.numero, 2);
    for (const qint32 t : {p1, p2}) EXPECT_NE(estado(t), 9);
    const Arranque depois = arranca();
    EXPECT_EQ(depois.paradas.toStdString(), "");
    EXPECT_EQ(depois.avisos, QStringList());
    for (const qint32 t : {p1, p2}) EXPECT_TRUE(escreve({t}).ok);
}

// A genuine row copied with another total and sale point in its own columns (a till's login
// replaying it before the real till appends it, which the writer then takes as written): what
// the register names of it is its signed total, when the database is put back behind it.
TEST_P(RegistoLinhasAlheiasTest, ARowsTotalIsTheOneItsSignatureCovers)
{
    const qint32 tipo = serie(QStringLiteral("T1"));
    ASSERT_TRUE(escreve({tipo}).ok);
    ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
    const auto linhas = RegistoEmpresa::desde(reg(), marca_, tipo, 2);
    ASSERT_TRUE(linhas && linhas->size() == 1);
    RegistoEmpresa::Entrada x = linhas->first();
    // The real row as if the till had not appended it yet.
    if (pg()) {
        ASSERT_NO_FATAL_FAILURE(apagaComoDono(QStringLiteral("IdTipoDoc = %1 AND Numero = 2").arg(tipo)));
    } else {
        ASSERT_TRUE(RegistoEmpresa::apagaForjadas(reg(), {x}));
    }
    x.total = QStringLiteral("0.01");
    const auto copiada = pg() ? cliente(QStringLiteral("SELECT RegistaNumero('%1', %2, '%3', 2, '%4', '0.01', 'forjado', '%5', '%6')")
                                            .arg(marca_)
                                            .arg(tipo)
                                            .arg(x.serie, x.data, x.assinatura, x.texto))
                              : cliente(QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, "
                                                       "Assinatura, Texto ) VALUES ( '%1', %2, '%3', 2, '%4', '0.01', 'forjado', '%5', '%6', '%7' )")
                                            .arg(marca_)
                                            .arg(tipo)
                                            .arg(x.serie, x.data, x.resumo, x.assinatura, x.texto));
    ASSERT_TRUE(copiada.first) << copiada.second;
    // The database put back to number 1.
    execSemGuarda(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento > 1)").arg(tipo));
    execSemGuarda(QStringLiteral("DELETE FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento > 1").arg(tipo));
    execSemGuarda(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 1 WHERE IdTipoDoc = %1").arg(tipo));
    CadeiaSerie::esquece();
    const Arranque a = arranca();
    EXPECT_TRUE(a.paradas.contains(QStringLiteral("FS T1/2 (total 2,20, posto forjado)"))) << a.paradas.toStdString();
    EXPECT_FALSE(a.paradas.contains(QStringLiteral("0,01"))) << a.paradas.toStdString();
    EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 2")) << "a number printed is lost: held";
}

// Kept from the generated rows of the forged-register journey (seed 573558733): the only row of
// a series that never sold, at -2147483648 (the sqlite3 shell takes any number; PostgreSQL's
// writer none below 1). The start reads the series from the number before it, and stops nothing.
TEST_P(RegistoLinhasAlheiasTest, ARowAtTheLowestNumberOfASeriesThatNeverSoldStopsNothing)
{
    const qint32 tipo = serie(QStringLiteral("N1"));
    const auto f = forja(tipo, QStringLiteral("FS N1"), std::numeric_limits<qint32>::min(), 1, {});
    EXPECT_EQ(f.first, !pg()) << f.second;
    const Arranque a = arranca();
    EXPECT_EQ(a.paradas.toStdString(), "");
    const Escrito e = escreve({tipo});
    EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
    EXPECT_EQ(e.numero, 1);
    EXPECT_NE(estado(tipo), 9);
}

// The database's document 2 is not the one the register holds at 2 (another genuine document
// of the number, as a till whose database was put back would have signed): the start stops the
// series naming it, wherever the register's row of the number lies among others (past a page
// of rows of smaller digests), and whatever copy of another number's row sits beside it (a
// digest of the page, found at a number not its own).
TEST_P(RegistoLinhasAlheiasTest, ADocumentOtherThanTheRegistersIsFoundAmongAnyRowsOfItsNumber)
{
    const struct {
        const char* nome;
        int baixas;
        bool copiaDaAnterior;
    } casos[] = {{"past a page of rows of smaller digests", 600, false}, {"beside a copy of the number before's row", 0, true}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString codigo = QStringLiteral("D%1").arg(++i);
        const QString nome = QStringLiteral("FS ") + codigo;
        const qint32 tipo = serie(codigo);
        for (int n = 0; n < 3; ++n) ASSERT_TRUE(escreve({tipo}).ok);
        const auto lidas = RegistoEmpresa::entre(reg(), marca_, tipo, 1, 2);
        ASSERT_TRUE(lidas && lidas->size() == 2);
        if (pg()) {
            ASSERT_NO_FATAL_FAILURE(apagaComoDono(QStringLiteral("IdTipoDoc = %1 AND Numero = 2").arg(tipo)));
        } else {
            ASSERT_TRUE(RegistoEmpresa::apagaForjadas(reg(), {lidas->at(1)}));
        }
        const auto outro = kvtest::registoAssinado(marca_, tipo, nome, 2, 2, assinatura(tipo, 1), QStringLiteral("outro:posto"), QStringLiteral("9"));
        ASSERT_TRUE(RegistoEmpresa::acrescenta(reg(), outro));
        if (k.baixas > 0) {
            ASSERT_NO_FATAL_FAILURE(baixas(tipo, nome, 2, k.baixas));
        }
        if (k.copiaDaAnterior) {
            const RegistoEmpresa::Entrada& um = lidas->at(0);
            ASSERT_NO_FATAL_FAILURE(comoDonoDoRegisto(QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, "
                                                                     "Posto, Resumo, Assinatura, Texto ) VALUES ( '%1', %2, '%3', 2, '%4', '%5', 'copiado', "
                                                                     "'%6', '%7', '%8' )")
                                                          .arg(marca_)
                                                          .arg(tipo)
                                                          .arg(um.serie, um.data, um.total, um.resumo, um.assinatura, um.texto)));
        }
        const Arranque a = arranca();
        EXPECT_TRUE(a.paradas.contains(nome + QStringLiteral("/2 da base de dados não é o que o registo"))) << a.paradas.toStdString();
    }
}

// A numbered series keeps the code and name its documents were signed under, the owner's
// statement refused too; one not yet numbered is named freely. Where an outside tool renamed
// one anyway (SQLite, its guard taken away), the owner's request to delete the register's rows
// that do not verify deletes nothing until the name is back, and then only those rows: the
// genuine ones stay, one filed under another type too.
TEST_P(RegistoLinhasAlheiasTest, ARenamedSeriesLosesNoGenuineRowToTheDeletion)
{
    const qint32 tipo = serie(QStringLiteral("R1"));
    const qint32 outro = serie(QStringLiteral("R2"));
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(escreve({tipo}).ok);
    db::Connection& dono = pg() ? cnDono() : cn();
    for (const char* sql : {"UPDATE TipoDocumento SET SerieTipoDoc = 'Z' WHERE IdTipoDoc = %1", "UPDATE TipoDocumento SET CodTipoDoc = 'ZZ' WHERE IdTipoDoc = %1",
                            "UPDATE TipoDocumento SET SerieTipoDoc = 'r1' WHERE IdTipoDoc = %1"}) {
        SCOPED_TRACE(sql);
        EXPECT_LT(dono.Execute(QString::fromLatin1(sql).arg(tipo)), 0);
        EXPECT_TRUE(dono.lastError().contains(QStringLiteral("o seu código e o seu nome não mudam"))) << dono.lastError().toStdString();
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT CodTipoDoc || SerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).trimmed(), QStringLiteral("R1R1"));
    EXPECT_EQ(dono.Execute(QStringLiteral("UPDATE TipoDocumento SET SerieTipoDoc = 'R3' WHERE IdTipoDoc = %1").arg(outro)), 1) << dono.lastError().toStdString();
    if (pg()) return; // the request to delete is SQLite's (PostgreSQL's owner deletes as the register's owner)
    const auto genuinas = RegistoEmpresa::desde(reg(), marca_, tipo, 1);
    ASSERT_TRUE(genuinas && genuinas->size() == 4);
    ASSERT_TRUE(forja(tipo, QStringLiteral("FS R1"), 5, 1, assinatura(tipo, 4)).first);
    ASSERT_TRUE(copia(genuinas->first(), outro, 1).first);
    QFile pedido(QDir(DV2004RotinasBase::PastaPrograma()).absoluteFilePath(QStringLiteral("apagar-linhas-forjadas")));
    const auto linhas = [&](qint32 t) { return RegistoEmpresa::desde(reg(), marca_, t, std::numeric_limits<qint32>::min()).valor().size(); };
    execSemGuarda(QStringLiteral("UPDATE TipoDocumento SET SerieTipoDoc = 'Z' WHERE IdTipoDoc = %1").arg(tipo));
    ASSERT_TRUE(pedido.open(QIODevice::WriteOnly));
    pedido.close();
    const QString recusa = CadeiaSerie::preparaRegistoEmpresa(cn()).texto();
    EXPECT_TRUE(recusa.contains(QStringLiteral("os documentos assinaram como «FS R1» chama-se agora «FS Z»"))) << recusa.toStdString();
    EXPECT_TRUE(pedido.exists()) << "the request waits for the name";
    EXPECT_EQ(linhas(tipo), 5);
    execSemGuarda(QStringLiteral("UPDATE TipoDocumento SET SerieTipoDoc = 'R1' WHERE IdTipoDoc = %1").arg(tipo));
    ASSERT_NO_FATAL_FAILURE(apagaComoDono({}));
    EXPECT_EQ(linhas(tipo), 4);
    for (const RegistoEmpresa::Entrada& x : *genuinas) EXPECT_TRUE(RegistoEmpresa::comResumo(reg(), marca_, tipo, x.numero, x.resumo).valor().has_value());
    EXPECT_EQ(linhas(outro), 1) << "a genuine row filed under another type is still the company's signature";
    const Arranque a = arranca();
    EXPECT_EQ(a.paradas.toStdString(), "");
    EXPECT_TRUE(escreve({tipo}).ok);
}

KV_ON_BOTH_ENGINES(RegistoLinhasAlheiasTest);

} // namespace
