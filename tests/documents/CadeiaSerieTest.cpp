#include "DocumentosAssinados.h"
#include "base/ValoresPrograma.h"
#include "crypto/basCrPKI.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/NovaSerie.h"
#include "fiscal/RegistoEmitidos.h"
#include "support/DiscoCheio.h"
#include "support/Falhas.h"
#include "support/LeitorExterno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// The record read into c; false (c untouched) when it cannot be read.
bool lido(const QString& f, RegistoEmitidos::Conteudo& c)
{
    auto r = RegistoEmitidos::le(f);
    if (r) c = std::move(r).valor();
    return r.ok();
}

// An invented signature of the right size (base64 of 128 random bytes).
QString assinaturaInventada()
{
    QByteArray b(128, 0);
    for (char& c : b) c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(b.toBase64());
}

class CadeiaSerieTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        CadeiaSerie::esquece();
    }
    void TearDown() override
    {
        CadeiaSerie::esquece();
        DocumentosAssinados::TearDown();
    }
    qint64 contar(const QString& sql) { return coluna(sql).toLongLong(); }
    // Through the engine's own client (sqlite3 on the file, psql as the sale point's login):
    // true when it ran, false when the database refused it.
    // dono: psql as the owner of the structure (SQLite has no roles: the same shell).
    bool cliente(const QString& sql, bool dono = false)
    {
        QString erro;
        return kvtest::clienteExterno(dono ? cnDono() : cn(), sql, erro);
    }
    // The client's counter of type tipo raised to n (one above it): on PostgreSQL the sale
    // login moves it only through the numbering's own function.
    bool sobeContador(qint32 tipo, int n, bool dono = false)
    {
        if (engine() == db::Engine::PostgreSQL && !dono)
            return cliente(QStringLiteral("SELECT * FROM kv_tipo_numera(%1, '2024-05-02')").arg(tipo));
        return cliente(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = %2 WHERE IdTipoDoc = %1").arg(tipo).arg(n), dono);
    }
    QString registo() { return RegistoEmitidos::caminho(); }
};

// A signed row that did not come from the program's signing, put in by each engine's client:
// the series is stopped on this sale point with a message naming it, nothing more is signed
// in it (the sale's whole unit is undone), the start names it, and another series still signs.
TEST_P(CadeiaSerieTest, ForgedSignedRowStopsTheSeriesAndTheStartNamesIt)
{
    enum Forma { AcimaDoContador, ContadorSubido, AssinaturaCopiada };
    const struct {
        const char* nome;
        Forma forma;
        bool dono;
    } casos[] = {{"a number the counter never gave", AcimaDoContador, false},
                 {"the counter raised with it", ContadorSubido, false},
                 {"a real signature of another document copied onto it", AssinaturaCopiada, false},
                 {"as the owner: a number the counter never gave", AcimaDoContador, true},
                 {"as the owner: the counter raised with it", ContadorSubido, true}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.dono && engine() == db::Engine::SQLite) continue; // no roles: the same shell
        CadeiaSerie::esquece();
        const QString codigo = QStringLiteral("S%1").arg(++i);
        const qint32 tipo = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), codigo}, {QStringLiteral("SerieTipoDoc"), codigo}});
        const QString serie = QStringLiteral("FS ") + codigo;
        for (int n = 1; n <= 2; ++n) ASSERT_TRUE(escreve({tipo}).ok);
        const QString real = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(tipo));
        const QString falsa = k.forma == AssinaturaCopiada ? real : assinaturaInventada();
        const bool entrou = cliente(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, SAFT_TxtNo, "
                                                   "SAFT_Assinatura, Facturado) VALUES (%1, 3, '2024-05-02', '2024-05-02 10:00:00', 99, '%2/3', '%3', 1)")
                                        .arg(tipo)
                                        .arg(serie, falsa),
                                    k.dono);
        // Refused by the database itself: it never arrived, and the chain goes on.
        if (!entrou) {
            EXPECT_TRUE(escreve({tipo}).ok);
            continue;
        }
        if (k.forma != AcimaDoContador) {
            ASSERT_TRUE(sobeContador(tipo, 3, k.dono));
        }
        // openssl agrees: the forged row does not verify with the company's key.
        QString erro;
        EXPECT_FALSE(kvtest::verificaComOpenssl(chaves_->path(), QStringLiteral("2024-05-02;2024-05-02T10:00:00;%1/3;99.00;").arg(serie) + real, falsa, &erro));

        const qint64 antes = contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo));
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            const Escrito e = escreve({tipo});
            EXPECT_FALSE(e.ok);
            EXPECT_TRUE(e.mensagem.startsWith(QStringLiteral("Série %1 parada neste posto: o documento %1/3 ").arg(serie))) << e.mensagem.toStdString();
            EXPECT_TRUE(e.mensagem.contains(QStringLiteral("cria uma série nova")) && e.mensagem.contains(QStringLiteral("«Séries»")))
                << e.mensagem.toStdString();
        }
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), antes) << "the refused sale left nothing";
        EXPECT_FALSE(CadeiaSerie::SerieAberta(cn(), tipo));

        // Another start of this sale point (nothing in memory): named again; and a start of a
        // sale point that never signed in it finds it by itself.
        CadeiaSerie::esquece();
        EXPECT_TRUE(CadeiaSerie::confereArranque(cn()).texto().contains(QStringLiteral("%1/3").arg(serie)));
        QTemporaryDir outra;
        outroPosto(outra);
        const QString arranque = CadeiaSerie::confereArranque(cn()).texto();
        EXPECT_TRUE(arranque.contains(QStringLiteral("Série %1 parada neste posto: o documento %1/3").arg(serie))) << arranque.toStdString();
        EXPECT_FALSE(escreve({tipo}).ok);
        posto();
        // Nothing signed in the series after the forged row: nothing was chained onto it.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento > 2 AND "
                                        "length(trim(COALESCE(SAFT_Assinatura, ''))) > 0").arg(tipo)),
                  1);
    }
    // A series nobody touched signs as before, and the start says nothing of it.
    const qint32 limpa = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("L")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("L")}});
    for (int n = 1; n <= 3; ++n) {
        const Escrito e = escreve({limpa});
        ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(e.id),
                                               coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(e.id))));
    }
    CadeiaSerie::esquece();
    EXPECT_FALSE(CadeiaSerie::confereArranque(cn()).texto().contains(QStringLiteral("FS L")));
    EXPECT_TRUE(CadeiaSerie::SerieAberta(cn(), limpa));
}

// The way on from a series stopped here: the series screens list it as stopped on this sale
// point, and the new series made from it closes it in the database at the highest number this
// sale point printed, so every sale point goes on in the new one. The new series' chain starts
// anew: its first signature verifies with openssl over a text with no previous signature, the
// next over the first's; the stopped series signs nothing more.
TEST_P(CadeiaSerieTest, StoppedSeriesGoesOnInANewSeries)
{
    const qint32 tipo = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("N")}});
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(escreve({tipo}).ok);
    // Refused by the engine itself or stopped by the check: either way 3 is never signed on it.
    EXPECT_FALSE(documents::SerieParada(cn(), tipo));
    if (!cliente(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, SAFT_TxtNo, SAFT_Assinatura, "
                                "Facturado) VALUES (%1, 3, '2024-05-02', '2024-05-02 10:00:00', 99, 'FS N/3', '%2', 1)")
                    .arg(tipo)
                    .arg(assinaturaInventada()),
                true))
        GTEST_SKIP() << "the forged row was refused by the database";
    const QString super = operadorEmSessao(QStringLiteral("SUPVS"), QStringLiteral("4321"), 111);
    EXPECT_FALSE(documents::NovaSerie(cn(), tipo, QStringLiteral("M"), QStringLiteral("AAJFJ4VM"), super)) << "not stopped yet: nothing to go on from";
    EXPECT_FALSE(escreve({tipo}).ok);
    EXPECT_TRUE(documents::SerieParada(cn(), tipo));
    QStringList textos;
    const auto lidas = documents::SeriesVenda(cn());
    ASSERT_TRUE(lidas);
    for (const documents::SerieVenda& v : *lidas)
        if (v.id == tipo) textos << v.texto();
    EXPECT_TRUE(textos.value(0).endsWith(QStringLiteral("(fechada no n.º 2)"))) << textos.join(u'|').toStdString();

    const auto nova = documents::NovaSerie(cn(), tipo, QStringLiteral("M"), QStringLiteral("AAJFJ4VM"), super);
    ASSERT_TRUE(nova) << nova.resultado().texto().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 9);
    EXPECT_EQ(coluna(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 2);
    EXPECT_FALSE(escreve({tipo}).ok);
    QString anterior, erro;
    for (int n = 1; n <= 2; ++n) {
        const Escrito e = escreve({*nova});
        ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
        const QString texto = textoGuardado(e.id);
        EXPECT_TRUE(texto.endsWith(u';' + anterior)) << texto.toStdString();
        anterior = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(e.id)).trimmed();
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), texto, anterior, &erro)) << erro.toStdString();
        EXPECT_EQ(coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(e.id)).trimmed(), QStringLiteral("FS M/%1").arg(n));
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 3);
    CadeiaSerie::esquece();
    EXPECT_FALSE(CadeiaSerie::confereArranque(cn()).texto().contains(QStringLiteral("FS M"))) << "the new series starts clean";
}

// The same for a current-account series: a receipt written by the client under the next
// number, its counter raised with it.
TEST_P(CadeiaSerieTest, ForgedCurrentAccountDocumentStopsItsSeries)
{
    const qint32 rc = tipoSaft(26, QStringLiteral("R"), {{QStringLiteral("TipoDoc"), 1}});
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(escreveCC(rc, QDate(2024, 5, 2), Currency(3 * n), Currency()).ok);
    if (!cliente(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, DatEmiDocCC, InsertDate, ValorDebCC, ValorCreCC, IdDocumento, SAFT_TxtNo, "
                                "SAFT_Assinatura) VALUES (%1, 3, '2024-05-02', '2024-05-02 10:00:00', 9, 0, 0, 'RC A/3', '%2')")
                    .arg(rc)
                    .arg(assinaturaInventada())))
        return; // refused by the database itself
    ASSERT_TRUE(sobeContador(rc, 3));
    const Escrito e = escreveCC(rc, QDate(2024, 5, 2), Currency(4), Currency());
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.mensagem.startsWith(QStringLiteral("Série RC A parada neste posto: o documento RC A/3 tem uma assinatura que não confere")))
        << e.mensagem.toStdString();
    CadeiaSerie::esquece();
    EXPECT_TRUE(CadeiaSerie::confereArranque(cn()).texto().contains(QStringLiteral("o documento RC A/3")));
}

// The database put back to an earlier state (an older copy, the counter set back by the owner,
// another sale point issuing the lost numbers again): the next sale of this sale point, or its
// start, refuses the series before anything is stored or printed, naming the numbers the
// database lost (one only, where the copy is one document behind), and the series is closed
// for every sale point.
TEST_P(CadeiaSerieTest, DatabaseBehindWhatThisSalePointIssuedStopsTheSeries)
{
    enum Volta { ContadorRecuado, OutroPostoReemite };
    const struct {
        const char* nome;
        Volta volta;
        int copia; // the older copy's last number
        bool arranque; // found by the start (the sale then meets the series closed)
        const char* esperado;
    } casos[] = {{"documents and counter set back", ContadorRecuado, 1, false, "a base de dados já não tem FS %1/2 a FS %1/3, que este posto emitiu"},
                 {"another sale point issued the lost numbers again", OutroPostoReemite, 1, false, "o documento FS %1/3 da base de dados tem outra assinatura"},
                 {"one document set back, at the sale", ContadorRecuado, 2, false, "a base de dados já não tem FS %1/3, que este posto emitiu"},
                 {"one document set back, at the start", ContadorRecuado, 2, true, "a base de dados já não tem FS %1/3, que este posto emitiu"}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        posto();
        const QString codigo = QStringLiteral("R%1").arg(++i);
        const qint32 tipo = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), codigo}, {QStringLiteral("SerieTipoDoc"), codigo}});
        for (int n = 1; n <= 3; ++n) ASSERT_TRUE(escreve({tipo}).ok);
        // What an older copy holds: the numbers up to its last.
        execSemGuarda(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento > %2)")
                          .arg(tipo)
                          .arg(k.copia));
        execSemGuarda(QStringLiteral("DELETE FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento > %2").arg(tipo).arg(k.copia));
        execSemGuarda(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = %2 WHERE IdTipoDoc = %1").arg(tipo).arg(k.copia));
        CadeiaSerie::esquece(); // a restart: only the record on the disk remembers
        if (k.volta == OutroPostoReemite) {
            QTemporaryDir outra;
            outroPosto(outra);
            // Other sales under the same numbers (another total: another signed text).
            for (int n = 2; n <= 3; ++n) ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency(7)}).ok);
            posto();
        }
        const qint64 antes = contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo));
        const QString esperado = QString::fromUtf8(k.esperado).arg(codigo);
        if (k.arranque) {
            const QString arranque = CadeiaSerie::confereArranque(cn()).texto();
            EXPECT_TRUE(arranque.contains(esperado)) << arranque.toStdString();
        }
        const Escrito e = escreve({tipo});
        EXPECT_FALSE(e.ok);
        if (!k.arranque) { EXPECT_TRUE(e.mensagem.contains(esperado)) << e.mensagem.toStdString(); }
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), antes);
        // Held in the database for every sale point, at the highest number this one printed:
        // no other sale point issues those numbers again either.
        EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 3"));
        QTemporaryDir outra;
        outroPosto(outra);
        const Escrito deOutro = escreve({tipo});
        EXPECT_FALSE(deOutro.ok);
        EXPECT_TRUE(deOutro.mensagem.contains(QStringLiteral("retida"))) << deOutro.mensagem.toStdString();
        posto();
        EXPECT_FALSE(escreve({tipo}).ok);
    }
    posto();
}

// SQLite: the company file itself replaced by a copy taken earlier, as a technician restores
// it; the start names the lost numbers, and the sale is refused.
TEST_P(CadeiaSerieTest, OlderCopyOfTheCompanyFileIsFoundAtStartAndAtTheSale)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "a file copy is SQLite's";
    const qint32 tipo = tipoSaft(19);
    ASSERT_TRUE(escreve({tipo}).ok);
    const QString ficheiro = cn().params().file;
    const QString copia = folder() + QStringLiteral("/antiga.db");
    ASSERT_FALSE(kvtest::sqliteExterno(ficheiro, QStringLiteral("VACUUM INTO '%1'; SELECT 'ok';").arg(copia)).isEmpty());
    for (int n = 2; n <= 4; ++n) ASSERT_TRUE(escreve({tipo}).ok);
    cn().Close();
    for (const char* s : {"-wal", "-shm"}) QFile::remove(ficheiro + QLatin1String(s));
    ASSERT_TRUE(QFile::remove(ficheiro));
    ASSERT_TRUE(QFile::copy(copia, ficheiro));
    ASSERT_TRUE(cn().Open(connectionString())) << cn().lastError().toStdString();
    CadeiaSerie::esquece();
    const QString arranque = CadeiaSerie::confereArranque(cn()).texto();
    EXPECT_TRUE(arranque.contains(QStringLiteral("Série FS A parada neste posto: a base de dados já não tem FS A/2 a FS A/4"))) << arranque.toStdString();
    // Held at once for every sale point: the sale is refused by the numbering.
    const Escrito e = escreve({tipo});
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.mensagem.contains(QStringLiteral("Série FS A retida"))) << e.mensagem.toStdString();
    EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 4"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento")), 1);
}

// A sale undone after its signature (any statement failed, the commit included) leaves no
// number in the record: the next sale signs that number, no series is stopped.
TEST_P(CadeiaSerieTest, UndoneSaleLeavesNothingInTheRecord)
{
    const qint32 tipo = tipoSaft(19);
    ASSERT_TRUE(escreve({tipo}).ok);
    const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
    auto s = servico(tipo);
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Documento", "LinhaDocumento", "TipoDocumento"};
    f.so = &cn();
    f.ignoradas = {"IdDocumento", "IdLinhaDoc", "InsertDate", "SAFT_Assinatura"};
    f.aquece = false;
    f.escrita = [&] {
        // Each run as after a start: what the last run verified is not known in memory (the
        // previous document is read and verified again, every run the same statements).
        CadeiaSerie::esquece();
        const Escrito e = escreve({tipo}, nullptr, s.get());
        RegistoEmitidos::Conteudo c;
        EXPECT_TRUE(lido(registo(), c));
        const qint32 ultimo = c.ultimos.value(RegistoEmitidos::chave(marca, tipo)).numero;
        EXPECT_EQ(ultimo, e.ok ? 2 : 1) << e.mensagem.toStdString();
        return e.ok;
    };
    EXPECT_GE(f.corre(), 8);
    EXPECT_TRUE(CadeiaSerie::SerieAberta(cn(), tipo));
}

// The record on a disk that stops taking writes (remounted read-only under the sale point),
// with no company register to find the gap again at the next start: the sale whose number
// could not be written is stored (its unit was committed), and the series is closed in the
// database for every sale point at that number, so no restart lets another document go
// unrecorded; the shop goes on in a new series. A record that cannot be read signs nothing.
TEST_P(CadeiaSerieTest, RecordThatCannotBeWrittenStopsTheSeries)
{
    kvtest::DiscoCheio disco(1024);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    outroPosto(disco.pasta());
    const qint32 tipo = tipoSaft(19);
    const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
    ASSERT_TRUE(escreve({tipo}).ok);
    ASSERT_TRUE(disco.remonta(kvtest::DiscoCheio::SoLeitura)) << std::strerror(errno);
    const Escrito segundo = escreve({tipo});
    EXPECT_TRUE(segundo.ok) << "stored: its unit was committed before the record was written";
    const Escrito terceiro = escreve({tipo});
    EXPECT_FALSE(terceiro.ok);
    EXPECT_TRUE(terceiro.mensagem.contains(QStringLiteral("retida"))) << terceiro.mensagem.toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 2);
    EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 2"));
    RegistoEmitidos::Conteudo c;
    ASSERT_TRUE(lido(registo(), c));
    EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(marca, tipo)).numero, 1);
    EXPECT_EQ(c.linhas, 1);

    // Writable again and restarted: the series stays closed; a new one signs.
    ASSERT_TRUE(disco.remonta(kvtest::DiscoCheio::Escrita)) << std::strerror(errno);
    CadeiaSerie::esquece();
    (void)CadeiaSerie::confereArranque(cn());
    EXPECT_FALSE(escreve({tipo}).ok);
    const qint32 nova = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("SerieTipoDoc"), QStringLiteral("N")}});
    const Escrito depois = escreve({nova});
    ASSERT_TRUE(depois.ok) << depois.mensagem.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(depois.id)).trimmed(), QStringLiteral("FS N/1"));
    ASSERT_TRUE(lido(registo(), c));
    EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(marca, nova)).numero, 1);

    // Unreadable (a folder in its place): nothing is signed, in any series, and the start says why.
    ASSERT_TRUE(QFile::remove(registo()));
    ASSERT_TRUE(QDir().mkdir(registo()));
    CadeiaSerie::esquece();
    EXPECT_TRUE(CadeiaSerie::confereArranque(cn()).texto().contains(QStringLiteral("não se lê"))) << CadeiaSerie::confereArranque(cn()).texto().toStdString();
    const Escrito ilegivel = escreve({tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("SerieTipoDoc"), QStringLiteral("B")}})});
    EXPECT_FALSE(ilegivel.ok);
    EXPECT_TRUE(ilegivel.mensagem.contains(QStringLiteral("não se lê"))) << ilegivel.mensagem.toStdString();
    ASSERT_TRUE(QDir().rmdir(registo()));
    posto();
}

KV_ON_BOTH_ENGINES(CadeiaSerieTest);

// ---------------------------------------------------------------- the record itself

RegistoEmitidos::Entrada entrada(qint32 tipo, qint32 numero)
{
    return {QStringLiteral("marca"), tipo, QStringLiteral("FS A"), numero, QStringLiteral("2024-05-02"),
            RegistoEmitidos::resumoAssinatura(QStringLiteral("assinatura %1").arg(numero)), 1000 + numero};
}

// Whole lines only: a last line torn by a power cut, a damaged line or a stray one are left
// out, what was whole before them stays, and the next append starts a line of its own.
TEST(RegistoEmitidos, TornAndDamagedLinesAreIgnored)
{
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("NumerosEmitidos.txt"));
    ASSERT_TRUE(RegistoEmitidos::acrescenta(f, {entrada(7, 1), entrada(7, 2)}));
    EXPECT_EQ(QFileInfo(f).permissions() & QFileDevice::Permissions(0x7777), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QFile ficheiro(f);
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadOnly));
    const QByteArray whole = ficheiro.readAll();
    ficheiro.close();
    const QByteArray linha3 = [&] {
        QTemporaryDir o;
        const QString g = o.filePath(QStringLiteral("x"));
        (void)RegistoEmitidos::acrescenta(g, {entrada(7, 3)});
        QFile h(g);
        h.open(QIODevice::ReadOnly);
        return h.readAll();
    }();
    const struct {
        const char* nome;
        QByteArray conteudo;
        qint32 ultimo;
        int ignoradas;
    } casos[] = {
        {"whole", whole + linha3, 3, 0},
        {"last line torn half-way", whole + linha3.left(linha3.size() / 2), 2, 1},
        {"last line without its end", whole + linha3.chopped(1), 2, 1},
        {"a number changed", whole + QByteArray(linha3).replace(";3;", ";9;"), 2, 1},
        {"a stray line", whole + "uma linha qualquer\n", 2, 1},
        {"empty", QByteArray(), 0, 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        QFile w(f);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(k.conteudo);
        w.close();
        RegistoEmitidos::Conteudo c;
        ASSERT_TRUE(lido(f, c));
        EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(QStringLiteral("marca"), 7)).numero, k.ultimo);
        EXPECT_EQ(c.ignoradas, k.ignoradas);
        // The next number appended after it is read whole.
        ASSERT_TRUE(RegistoEmitidos::acrescenta(f, {entrada(7, 10)}));
        ASSERT_TRUE(lido(f, c));
        EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(QStringLiteral("marca"), 7)).numero, 10);
        EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(QStringLiteral("marca"), 7)).documento, 1010);
    }
}

// Grown past its size, the record is written anew with one line per series (its last number)
// and per stopped series, and reads the same.
TEST(RegistoEmitidos, OldEntriesFoldIntoOneLinePerSeries)
{
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("NumerosEmitidos.txt"));
    ASSERT_TRUE(RegistoEmitidos::acrescentaParagem(f, {QStringLiteral("marca"), 9, QStringLiteral("FT B"), QStringLiteral("Série FT B parada; motivo")}));
    int n = 0;
    while (QFileInfo(f).size() < RegistoEmitidos::kBytesDobra - 300) {
        ++n;
        ASSERT_TRUE(RegistoEmitidos::acrescenta(f, {entrada(7, n), entrada(8, n)}));
    }
    ASSERT_TRUE(RegistoEmitidos::acrescenta(f, {entrada(7, n + 1), entrada(8, n + 1)}));
    ASSERT_TRUE(RegistoEmitidos::acrescenta(f, {entrada(7, n + 2)}));
    RegistoEmitidos::Conteudo c;
    ASSERT_TRUE(lido(f, c));
    EXPECT_LE(c.linhas, 5) << "folded";
    EXPECT_EQ(c.ignoradas, 0);
    EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(QStringLiteral("marca"), 7)).numero, n + 2);
    EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(QStringLiteral("marca"), 8)).numero, n + 1);
    EXPECT_EQ(c.paradas.value(RegistoEmitidos::chave(QStringLiteral("marca"), 9)).mensagem, QStringLiteral("Série FT B parada; motivo"));
    EXPECT_EQ(QFileInfo(f).permissions() & QFileDevice::Permissions(0x7777), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// On a disk that is full, a fold fails whole: the record stays as it was, every line of it,
// and no half-written copy is left beside it.
TEST(RegistoEmitidos, FullDiskLeavesTheRecordWhole)
{
    kvtest::DiscoCheio disco(64);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    const QString f = disco.caminho(QStringLiteral("NumerosEmitidos.txt"));
    for (int n = 1; n <= 40; ++n) ASSERT_TRUE(RegistoEmitidos::acrescenta(f, {entrada(7, n)}));
    QFile ficheiro(f);
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadOnly));
    const QByteArray antes = ficheiro.readAll();
    ficheiro.close();
    disco.enche();
    const platform::Resultado dobrado = RegistoEmitidos::dobra(f);
    EXPECT_FALSE(dobrado);
    EXPECT_EQ(dobrado.tipo(), platform::Falha::Motor);
    EXPECT_FALSE(dobrado.texto().isEmpty());
    EXPECT_EQ(disco.nomes(), QStringList{QStringLiteral("NumerosEmitidos.txt")});
    RegistoEmitidos::Conteudo c;
    ASSERT_TRUE(lido(f, c));
    EXPECT_EQ(c.linhas, 40);
    EXPECT_EQ(c.ultimos.value(RegistoEmitidos::chave(QStringLiteral("marca"), 7)).numero, 40);
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ficheiro.readAll().startsWith(antes));
}

} // namespace

// The register's second place, however many sales it took, stays a few hundred lines: each
// series keeps its last rows (what a put-back is named by) and the company's mark of having a
// register; the server's position is the last line's (a server found put back is taken where
// it then stands), before and after a fold.
TEST(RegistoEmitidos, TheRegistersSecondPlaceKeepsEachSeriesLastRows)
{
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("RegistoNumeros-marca.txt"));
    const QString marca = QStringLiteral("marca");
    ASSERT_TRUE(RegistoEmitidos::acrescentaComRegisto(f, marca));
    ASSERT_TRUE(RegistoEmitidos::acrescentaServidor(f, marca, {QStringLiteral("77"), 5000}));
    ASSERT_TRUE(RegistoEmitidos::acrescentaServidor(f, marca, {QStringLiteral("77"), 4000}));
    constexpr int kVendas = 1500;
    for (int n = 1; n <= kVendas; ++n)
        ASSERT_TRUE(RegistoEmitidos::acrescentaCopiadas(f, {{marca, 7, QStringLiteral("FS A"), n, QStringLiteral("2024-05-02"), QStringLiteral("1.5"),
                                                              QStringLiteral("host:/posto"), QStringLiteral("r%1").arg(n)}},
                                                        n % 100 == 0));
    ASSERT_TRUE(RegistoEmitidos::sincroniza(f));
    RegistoEmitidos::Conteudo c;
    ASSERT_TRUE(lido(f, c));
    EXPECT_LE(QFileInfo(f).size(), RegistoEmitidos::kBytesDobra);
    EXPECT_EQ(c.ignoradas, 0);
    const QMap<qint32, RegistoEmitidos::Copiada> serie = c.copiadas.value(RegistoEmitidos::chave(marca, 7));
    ASSERT_GE(serie.size(), RegistoEmitidos::kCopiadasDobra);
    EXPECT_LT(serie.size(), kVendas) << "folded";
    EXPECT_EQ(serie.lastKey(), kVendas);
    EXPECT_EQ(serie.lastKey() - serie.firstKey() + 1, serie.size()) << "the last rows, without a gap";
    EXPECT_EQ(serie.last().resumo, QStringLiteral("r%1").arg(kVendas));
    EXPECT_EQ(serie.last().total, QStringLiteral("1.5"));
    EXPECT_TRUE(c.comRegisto.contains(marca));
    EXPECT_EQ(c.servidores.value(marca).wal, 4000u);
    EXPECT_EQ(c.servidores.value(marca).sistema, QStringLiteral("77"));
    const struct {
        const char* texto;
        quint64 wal;
    } posicoes[] = {{"16/B374D848", (quint64(0x16) << 32) | 0xB374D848u}, {"0/0", 0}, {"FFFFFFFF/FFFFFFFF", ~quint64(0)},
                    {"1/100000000", 0}, {"", 0}, {"16", 0}, {"x/1", 0}};
    for (const auto& p : posicoes) EXPECT_EQ(RegistoEmitidos::posicaoWal(QLatin1String(p.texto)), p.wal) << p.texto;
}
