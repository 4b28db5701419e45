/*
 * Runs the editing steps of a stored document against a database and reads the tables back with
 * SQL to see what each step wrote. A test creates a document type and a document, asks servico()
 * for the service of that type, fills its in-memory texts or places where the step needs them,
 * then calls the step on editar. Outcomes come back as results, so refusals are checked by their
 * exact message and successes by the rows left behind. Company and configuration settings are
 * shared global state that changes the steps' behaviour, so the fixture sets them up and puts them
 * back around each test.
 */
#include "DocumentosAssinados.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"
#include "support/Feito.h"

#include <atomic>
#include <thread>

namespace {

// Keeps the global settings the tests change and offers the two helpers they share. A test may
// assign any of the five saved settings freely, but a further global one needs its own save in
// SetUp and restore in TearDown.
class EditarDocExtrasTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        // The steps stamp this operator code on the rows they write, and the tests look for "OPX"
        // in ControloUser.
        users::userFact().CODIGO = QStringLiteral("OPX");
        empresa_[0] = config::empresa().AppEmpMorada;
        empresa_[1] = config::empresa().AppEmpCPostal;
        empresa_[2] = config::empresa().LicencaPais;
        textos_ = config::configBase().TextosActivos;
        combustiveis_ = config::configBase().UsaNCombustiveis;
        // Known values for the default loading place. The postal text holds code and locality
        // together: "1000-001 Lisboa" is stored as CPostal "1000-001" and Localidade "Lisboa".
        config::empresa().AppEmpMorada = QStringLiteral("Rua da Empresa, 1");
        config::empresa().AppEmpCPostal = QStringLiteral("1000-001 Lisboa");
    }
    void TearDown() override
    {
        config::empresa().AppEmpMorada = empresa_[0];
        config::empresa().AppEmpCPostal = empresa_[1];
        config::empresa().LicencaPais = empresa_[2];
        config::configBase().TextosActivos = textos_;
        config::configBase().UsaNCombustiveis = combustiveis_;
        DocumentosAssinados::TearDown();
    }
    // A stored document not yet signed: these steps run before the signature, which ends
    // what may be written on it. The owner's row (its number no numbering gave).
    qint32 documento(qint32 tipo)
    {
        // Static, so the number goes on rising across tests, types and both engine runs of one
        // process, and no two documents made here share it.
        static int numero = 0;
        execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado, TotDoc, TotIva) "
                                "VALUES (%1, %2, '2024-05-02', 1, 12.5, 2.5)").arg(tipo).arg(++numero));
        // The new id is asked of the owner's connection because that is the one that made the
        // insert; the line below goes in through exec().
        const qint32 id = qint32(cnDono().LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
        // One line that agrees with the header: net 10 plus tax 2.5 gives the TotDoc of 12.5.
        // Tests that count lines must remember this one, which carries product 1.
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, QuantLinhaDoc, LiquidoLinhaDoc, IvaLinhaDoc, TotIvaLinhaDoc) "
                            "VALUES (%1, 1, 1, 10, 23, 2.5)").arg(id));
        return id;
    }
    db::Recordset linhas(const QString& sql) { return cn().OpenRecordset(sql); }

    // Saved in the order address, postal code, licence country; SetUp and TearDown must use the
    // same indexes.
    QString empresa_[3];
    bool textos_ = false, combustiveis_ = false;
};

// Covers two independent steps on one document: saving the annex texts, and linking frames to the
// document lines that refer to them.
TEST_P(EditarDocExtrasTest, AnnexTextsAndFrames)
{
    // The two types differ in TATipoDoc: this one has no annex title, the next has "Obra". Without
    // a title there is nothing to save.
    const qint32 semTitulos = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("S")}});
    const qint32 tipo = tipoSaft(19, QStringLiteral("X"), {{QStringLiteral("TATipoDoc"), QStringLiteral("Obra")}});
    exec(QStringLiteral("INSERT INTO TipoDocAnexo (IdTipoDoc, TextoA, TextoF) VALUES (%1, 'por omissão', 'f')").arg(tipo));
    const qint32 id = documento(tipo);
    // Each of the two saves lacks one condition: first the switch is on but the type has no title,
    // then the type has a title but the switch is off. Both must succeed and write no row.
    config::configBase().TextosActivos = true;
    auto s = servico(semTitulos);
    EXPECT_TRUE(s->editar.GravarTextos(id));
    config::configBase().TextosActivos = false;
    s = servico(tipo);
    EXPECT_TRUE(s->editar.GravarTextos(id));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM DocumentoAnexo").toInt(), 0) << "texts off, or a type without annex titles";

    config::configBase().TextosActivos = true;
    EXPECT_TRUE(s->editar.GravarTextos(id));
    // An old date is planted so that the next save shows its way of working: had it replaced the
    // row, Registo would no longer read 2020-01-01.
    exec("UPDATE DocumentoAnexo SET Registo = '2020-01-01'");
    s->editar.CopiarTextos();
    // Text 2 lands in TextoB, so the texts count from 1. The apostrophe is stored as an acute
    // accent, as the check on TextoB shows.
    s->editar.setTexto(2, QStringLiteral("o d'Ana"));
    EXPECT_TRUE(s->editar.GravarTextos(id));
    const db::Recordset rs = linhas(QStringLiteral("SELECT * FROM DocumentoAnexo WHERE IdDocumento = %1").arg(id));
    // Two saves, one row: the second updates what the first inserted.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text(QStringLiteral("TextoA")), QStringLiteral("por omissão"));
    EXPECT_EQ(rs.Text(QStringLiteral("TextoB")), QStringLiteral("o d´Ana"));
    EXPECT_FALSE(rs.IsNull(QStringLiteral("TextoC"))) << "empty texts are stored empty";
    EXPECT_EQ(rs.Text(QStringLiteral("TextoF")), "f");
    EXPECT_EQ(rs.Text(QStringLiteral("Registo")), "2020-01-01");
    EXPECT_EQ(rs.Text(QStringLiteral("ControloUser")), "OPX");

    // Frames: compositions linked to their lines; the one whose line is gone leaves.
    exec("INSERT INTO MolduraDoc (IdDocumento, IdLinhaDoc) VALUES (0, 0)");
    exec("INSERT INTO MolduraDoc (IdDocumento, IdLinhaDoc) VALUES (0, 0)");
    // The two rows just inserted are taken to have consecutive ids, so the second is the first
    // plus one.
    const qint32 m1 = qint32(coluna("SELECT MIN(IdMDoc) FROM MolduraDoc").toLong()), m2 = m1 + 1;
    // Two lines for the first frame and one for the second, three in all. The counts below rest on
    // this split.
    for (qint32 m : {m1, m1, m2}) exec(QStringLiteral("INSERT INTO MolduraLin (IdMDoc) VALUES (%1)").arg(m));
    // A document line points at its frame through IdRefLinhaDoc, here with TipoRefLinhaDoc 1. The
    // frames start with 0 as document and line, and the step fills both in from this link.
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, IvaLinhaDoc, IdRefLinhaDoc, TipoRefLinhaDoc) VALUES (%1, 1, 23, %2, 1)").arg(id).arg(m1));
    const qint32 l1 = qint32(cn().LastIdentity(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc")));
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, IvaLinhaDoc, IdRefLinhaDoc, TipoRefLinhaDoc) VALUES (%1, 1, 23, %2, 1)").arg(id).arg(m2));
    EXPECT_TRUE(kvtest::feito(s->editar.ProcessarMolduras(id)));
    EXPECT_EQ(coluna(QStringLiteral("SELECT IdLinhaDoc FROM MolduraDoc WHERE IdMDoc = %1").arg(m1)).toInt(), l1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT IdDocumento FROM MolduraDoc WHERE IdMDoc = %1").arg(m2)).toInt(), id);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM MolduraLin").toInt(), 3) << "every line still there: nothing removed";
    // Only the first frame loses its document line. The next run must delete that frame with its
    // two lines, leaving one frame and one line.
    exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(l1));
    EXPECT_TRUE(s->editar.ProcessarMolduras(id));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM MolduraDoc").toInt(), 1);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM MolduraLin").toInt(), 1);
}

// The same current-account document is checked under two types, so the difference in outcome comes
// from the type and not from the data.
TEST_P(EditarDocExtrasTest, CurrentAccountDocumentNeedsAValidLineWhenItsTypeSaysSo)
{
    const qint32 forca = tipoSaft(9, QStringLiteral("X"), {{QStringLiteral("TipoDoc"), 1}, {QStringLiteral("OpcoesTipoDoc"), QStringLiteral("00000001")}});
    const qint32 livre = tipoSaft(9, QStringLiteral("X"), {{QStringLiteral("TipoDoc"), 1}, {QStringLiteral("CodTipoDoc"), QStringLiteral("L")}});
    exec("INSERT INTO CCorrente (IdTipoDocCC, IdDocumento) VALUES (1, 0)");
    const qint32 cc = qint32(cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC")));
    // A line with total 0 does not count as valid. The lenient type accepts the document even so,
    // while the strict one refuses it until the line of 3 is added.
    exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, TotalLinhaCC) VALUES (%1, 1, 0)").arg(cc));
    EXPECT_TRUE(servico(livre)->editar.LinhasCCValidas(cc));
    auto s = servico(forca);
    EXPECT_EQ(kvtest::recusa(s->editar.LinhasCCValidas(cc)), "Documento sem linhas válidas");
    exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, TotalLinhaCC) VALUES (%1, 1, 3)").arg(cc));
    EXPECT_TRUE(s->editar.LinhasCCValidas(cc));
}

// Loading and unloading places: given ones as given, the loading place by default from the
// warehouse or the company.
TEST_P(EditarDocExtrasTest, LoadingAndUnloadingPlaces)
{
    exec("INSERT INTO Armazem (CodArmazem, DescArmazem, Registo, ControloData, ControloUser, MoraArmazem, CPostalArmazem) VALUES ('A1', 'Norte', '2024-01-01', '2024-01-01', 'SYS', 'Armazém Norte', '4000-123 Porto')");
    const qint32 armazem = qint32(cn().LastIdentity(QStringLiteral("Armazem"), QStringLiteral("IdArmazem")));
    const qint32 ft = tipoSaft(1);
    const qint32 outro = tipoSaft(15, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("OR")}});
    // Reads the stored place by its Tipo: 0 is the loading place, 1 the unloading place and 2 a
    // third one.
    auto local = [&](qint32 id, int tipo) { return linhas(QStringLiteral("SELECT * FROM DocumentoCarga WHERE IdDocumento = %1 AND Tipo = %2").arg(id).arg(tipo)); };

    // Each case gives the warehouse and company settings, then the row expected. Where ok is false
    // the expected texts are null, which holds because the loop moves on before reading them.
    const struct {
        const char* nome;
        qint32 armazem;
        const char* pais;
        const char* postalEmpresa;
        bool ok;
        const char* morada;
        const char* localidade;
        const char* postal;
        const char* localCarga;
    } casos[] = {
        {"the company's address", 0, "PT", "1000-001 Lisboa", true, "Rua da Empresa, 1", "Lisboa", "1000-001", "N/MORADA"},
        {"the warehouse's address", armazem, "PT", "1000-001 Lisboa", true, "Armazém Norte", "Porto", "4000-123", "N/ARMAZEM"},
        {"a negative warehouse", -1, "PT", "1000-001 Lisboa", true, "Rua da Empresa, 1", "Lisboa", "1000-001", "N/ARMAZEM"},
        {"no such warehouse", 999, "PT", "1000-001 Lisboa", false, nullptr, nullptr, nullptr, nullptr},
        {"no such warehouse abroad", 999, "ES", "1000-001 Lisboa", true, "", "", "", "N/ARMAZEM"},
        {"a postal code without locality", 0, "PT", "1000-001", false, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const qint32 id = documento(ft);
        config::empresa().LicencaPais = QString::fromLatin1(k.pais);
        config::empresa().AppEmpCPostal = QString::fromLatin1(k.postalEmpresa);
        // An old unloading row is planted so that its removal can be seen when no unloading place
        // is given.
        exec(QStringLiteral("INSERT INTO DocumentoCarga (IdDocumento, Tipo, Morada) VALUES (%1, 1, 'velha')").arg(id));
        // A new service for each case, created after the settings are changed, so no place set in
        // an earlier case carries over.
        auto s = servico(ft);
        const platform::Resultado r = s->editar.GravarInfoCarga(id, k.armazem);
        const bool ok = r.ok();
        config::empresa().LicencaPais = QStringLiteral("PT");
        EXPECT_EQ(ok, k.ok) << r.paraRegisto().toStdString();
        if (!k.ok) {
            EXPECT_EQ(kvtest::recusa(r), "Verificar dados do local de carga (Armazem/Morada/Cpostal)");
            continue;
        }
        const db::Recordset c = local(id, 0);
        ASSERT_EQ(c.RecordCount(), 1);
        EXPECT_EQ(c.Text(QStringLiteral("Morada")), QString::fromUtf8(k.morada));
        EXPECT_EQ(c.Text(QStringLiteral("Localidade")), QString::fromUtf8(k.localidade));
        EXPECT_EQ(c.Text(QStringLiteral("CPostal")), QString::fromLatin1(k.postal));
        EXPECT_EQ(c.Text(QStringLiteral("Pais")), QString::fromLatin1(k.pais));
        EXPECT_EQ(coluna(QStringLiteral("SELECT LocalCarga FROM Documento WHERE IdDocumento = %1").arg(id)), QString::fromLatin1(k.localCarga));
        EXPECT_TRUE(local(id, 1).Eof()) << "unloading place not given: its rows go";
    }
    config::empresa().LicencaPais = QStringLiteral("PT");
    config::empresa().AppEmpCPostal = QStringLiteral("1000-001 Lisboa");

    // Given places are stored as given; storing again updates the given one in place.
    const qint32 id = documento(ft);
    auto s = servico(ft);
    s->editar.LimpaCarga();
    // Each slot holds its own number, which shows where it ends up: slot 7 is the unloading
    // address, 11 its country and 15 the postal code of the third place.
    for (int i = 0; i <= 20; ++i) s->editar.setCargaDescarga(i, QStringLiteral("s%1").arg(i));
    s->editar.setCargaDescarga(0, QStringLiteral("Cais 3"));  // a name, not ">": defaulted, LocalCarga untouched
    // The mark ">" is recognised with blanks around it.
    s->editar.setCargaDescarga(6, QStringLiteral(" > "));
    // The 2 here is not the Tipo of the row: the id 42 arrives in IdLocal of the row with Tipo 1.
    s->editar.setLocalID(2, 42);
    ASSERT_TRUE(kvtest::feito(s->editar.GravarInfoCarga(id, 0)));
    EXPECT_EQ(local(id, 0).Text(QStringLiteral("Morada")), "Rua da Empresa, 1");
    EXPECT_TRUE(coluna(QStringLiteral("SELECT LocalCarga FROM Documento WHERE IdDocumento = %1").arg(id)).isEmpty());
    const db::Recordset d = local(id, 1);
    EXPECT_EQ(d.Text(QStringLiteral("Morada")), "s7");
    EXPECT_EQ(d.Text(QStringLiteral("Pais")), "s11");
    EXPECT_EQ(d.Long(QStringLiteral("IdLocal")), 42);
    EXPECT_EQ(local(id, 2).Text(QStringLiteral("CPostal")), "s15");
    exec("UPDATE DocumentoCarga SET Registo = '2020-01-01'");
    // The same service goes on, so the second save uses all the earlier slots except the two
    // changed here.
    s->editar.setCargaDescarga(7, QStringLiteral("outra"));
    s->editar.setCargaDescarga(15, QStringLiteral("  "));  // no third place: the stored one stays
    ASSERT_TRUE(s->editar.GravarInfoCarga(id, 0));
    EXPECT_EQ(local(id, 1).Text(QStringLiteral("Morada")), "outra");
    EXPECT_EQ(local(id, 1).Text(QStringLiteral("Registo")), "2020-01-01");
    EXPECT_EQ(local(id, 2).RecordCount(), 1);

    // A type that is neither transport, invoice nor delivery check keeps its loading rows.
    const qint32 o = documento(outro);
    // The row must come through the save unchanged, although a loading place could have been
    // worked out from the company's address.
    exec(QStringLiteral("INSERT INTO DocumentoCarga (IdDocumento, Tipo, Morada) VALUES (%1, 0, 'guardada')").arg(o));
    auto so = servico(outro);
    ASSERT_TRUE(so->editar.GravarInfoCarga(o, 0));
    EXPECT_EQ(local(o, 0).Text(QStringLiteral("Morada")), "guardada");

    // A return document: the unloading place takes the default.
    const qint32 gd = tipoSaft(21, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("GD")}});
    const qint32 g = documento(gd);
    auto sg = servico(gd);
    // For this type the warehouse fills the unloading side: the row has Tipo 1, the label goes to
    // LocalDescarga and no loading row is written.
    ASSERT_TRUE(kvtest::feito(sg->editar.GravarInfoCarga(g, armazem)));
    EXPECT_EQ(local(g, 1).Text(QStringLiteral("Localidade")), "Porto");
    EXPECT_EQ(local(g, 1).Text(QStringLiteral("Pais")), "PT");
    EXPECT_EQ(coluna(QStringLiteral("SELECT LocalDescarga FROM Documento WHERE IdDocumento = %1").arg(g)), "N/ARMAZEM");
    EXPECT_TRUE(local(g, 0).Eof());
    // The refusal for a return document has its own wording, without the mention of the postal
    // code.
    EXPECT_EQ(kvtest::recusa(sg->editar.GravarInfoCarga(g, 999)), "Verificar dados do local de carga (Armazem/Morada)");
}

// Paper documents a stored document copies, unique per SAF-T code among those in force.
TEST_P(EditarDocExtrasTest, ManualPaperDocuments)
{
    // With no UseSaftDoc on the type the step succeeds and records nothing, so callers need not
    // ask first.
    const qint32 semUso = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("F0")}});
    const qint32 manual = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("UseSaftDoc"), 1}});
    const qint32 fs = tipoSaft(19, QStringLiteral("X"), {{QStringLiteral("UseSaftDoc"), 2}});
    auto s = servico(semUso);
    // The series is passed as a variable because the step writes the trimmed text back into it, as
    // the " a7 " case shows.
    QString serie = QStringLiteral("A1");
    EXPECT_TRUE(s->editar.InserirDocManual(1, serie, 5));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM DocumentoSAFT").toInt(), 0);

    s = servico(manual);
    const QString invalida = QStringLiteral("Série e/ou número são inválidos para registo SAFT");
    // One fault in each pair: a hyphen, a blank inside, a letter outside plain ASCII, an empty
    // series and a number 0.
    for (const auto& [texto, numero] : {std::pair{"A-1", 1}, {"a 7", 1}, {"Ç1", 1}, {"", 1}, {"A1", 0}}) {
        QString sr = QString::fromUtf8(texto);
        EXPECT_EQ(kvtest::recusa(s->editar.InserirDocManual(1, sr, numero)), invalida) << texto;
    }
    // Blanks at the ends are cut, not refused, and the lower case is kept.
    serie = QStringLiteral(" a7 ");
    ASSERT_TRUE(s->editar.InserirDocManual(11, serie, 5));
    EXPECT_EQ(serie, "a7");
    const db::Recordset rs = linhas("SELECT * FROM DocumentoSAFT");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text(QStringLiteral("SerieDoc")), "a7");
    EXPECT_EQ(rs.Text(QStringLiteral("SiglaDoc")), "FT");
    EXPECT_EQ(rs.Long(QStringLiteral("TpDoc")), 1);
    EXPECT_EQ(rs.Long(QStringLiteral("Facturado")), 1);
    EXPECT_EQ(rs.Text(QStringLiteral("ControloUser")), "OPX");

    // "A7" with number 5 clashes with the stored "a7" because letter case makes no difference in
    // this comparison.
    serie = QStringLiteral("A7");  // compared as the database compares texts
    EXPECT_EQ(kvtest::recusa(s->editar.InserirDocManual(12, serie, 5)), "Já existe um documento com o mesmo número da série indicada.");
    EXPECT_TRUE(servico(fs)->editar.InserirDocManual(13, serie, 5)) << "another SAF-T code";
    // Facturado 2 takes document 11 out of force, which frees its series and number for document
    // 14.
    exec("UPDATE DocumentoSAFT SET Facturado = 2 WHERE IdDoc = 11");
    EXPECT_TRUE(s->editar.InserirDocManual(14, serie, 5)) << "the first record is no longer in force";

    // Two sale points recording the same paper document at once: one of them is refused.
    const QString cs = connectionString();
    // Both threads add to it, hence atomic.
    std::atomic<int> aceites{0};
    auto posto = [&](qint32 doc) {
        // Each thread opens its own connection, since the two transactions must be separate for
        // them to compete.
        db::Connection c;
        ASSERT_TRUE(c.Open(cs));
        auto p = servico(manual, &c);
        db::Transaccao t(c);
        QString sr = QStringLiteral("Z9");
        // The losing thread may get a refusal as a result or a DbError from the engine; either way
        // it is not counted. The exception must be caught here, because one that left the thread
        // function would end the whole process.
        try {
            if (p->editar.InserirDocManual(doc, sr, 77)) {
                // Holds the first transaction open while the other thread tries the same number.
                // Without the wait the two could run one after the other and the overlap would go
                // untested.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (t.Commit()) ++aceites;
            }
        } catch (const db::DbError&) {
        }
    };
    std::thread a(posto, 21), b(posto, 22);
    a.join();
    b.join();
    EXPECT_EQ(aceites.load(), 1);
    // Besides one acceptance there must be one row, so the refused attempt leaves nothing behind.
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM DocumentoSAFT WHERE SerieDoc = 'Z9'").toInt(), 1);
}

TEST_P(EditarDocExtrasTest, DocumentHasItsAuthorityCodeWhenItNeedsOne)
{
    const qint32 ft = tipoSaft(1);
    auto s = servico(ft);
    // CtrWSAT 0 needs no code, and 1 needs one that is not blank: a missing row and three spaces
    // both fail. With 2 the answer is no even when a code is stored.
    const struct {
        int ctr;
        const char* codigo;   // nullptr: no DocumentoEnvio row
        bool ok;
    } casos[] = {{0, nullptr, true}, {1, nullptr, false}, {1, "   ", false}, {1, "ABC123", true}, {2, "ABC123", false}};
    for (const auto& k : casos) {
        const qint32 id = documento(ft);
        exec(QStringLiteral("UPDATE Documento SET CtrWSAT = %1 WHERE IdDocumento = %2").arg(k.ctr).arg(id));
        if (k.codigo) exec(QStringLiteral("INSERT INTO DocumentoEnvio (IdDocumento, AtDocCodeID) VALUES (%1, '%2')").arg(id).arg(QString::fromLatin1(k.codigo)));
        EXPECT_EQ(kvtest::valor(s->editar.DocumentoTemCodigoAT(id)), k.ok) << k.ctr << " " << (k.codigo ? k.codigo : "-");
    }
    // A document that does not exist answers no, rather than counting as one that needs no code.
    EXPECT_FALSE(kvtest::valor(s->editar.DocumentoTemCodigoAT(999999)));
}

TEST_P(EditarDocExtrasTest, TaxFreeRecordAndFuelTaxLines)
{
    const qint32 ft = tipoSaft(1);
    const qint32 id = documento(ft);
    auto s = servico(ft);
    // The apostrophe in "P'123" is stored as an acute accent, and the null QString for the tax
    // number reads back as empty text.
    ASSERT_TRUE(kvtest::feito(s->editar.RegistarTaxFree(id, 0, QStringLiteral("P'123"), QStringLiteral("BR"), QStringLiteral("BR"), QString(),
                                                        QDate(1980, 2, 29), Currency::fromRaw(125000), 1)));
    const db::Recordset t = linhas(QStringLiteral("SELECT * FROM DocTaxFree WHERE IdDocumento = %1").arg(id));
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.Text(QStringLiteral("NumDocIdViaj")), QStringLiteral("P´123"));
    EXPECT_EQ(t.Text(QStringLiteral("NifResViaj")), "");
    EXPECT_EQ(t.Text(QStringLiteral("DtNascViaj")), "1980-02-29");
    EXPECT_EQ(t.Cur(QStringLiteral("ValDevolver")), Currency::fromRaw(125000));
    EXPECT_EQ(t.Long(QStringLiteral("TipoTransacao")), 1);
    // One row per document: the key another row holds, of the kind the connection gave it, the
    // step named to the operator and the engine's words apart.
    const platform::Resultado repetido = s->editar.RegistarTaxFree(id, 0, {}, {}, {}, {}, QDate(1980, 1, 1), Currency(), 0);
    EXPECT_EQ(repetido.tipo(), platform::Falha::Conflito) << repetido.paraRegisto().toStdString();
    EXPECT_EQ(repetido.texto(), QStringLiteral("Falha da base de dados (REG. TaxFree)."));
    EXPECT_FALSE(repetido.textoMotor().isEmpty());

    // Fuel tax: lines whose product carries it get a row with the code's data of the moment.
    exec("INSERT INTO TabNCombustivel (CodNc, DescNc, ERnc, vISPKLnc) VALUES ('GAS', 'Gasóleo', 1.5, 400)");
    const qint64 nc = cn().LastIdentity(QStringLiteral("TabNCombustivel"), QStringLiteral("IdNC"));
    exec(QStringLiteral("INSERT INTO Produto (RefProduto, IdNC, TemNCProduto, QtNCProduto, UnidNCProduto) VALUES ('G', %1, 1, 2, 'L')").arg(nc));
    const qint64 gasoleo = cn().LastIdentity(QStringLiteral("Produto"), QStringLiteral("IdProduto"));
    // This product has the fuel code but its flag is 0; the next one has the flag but points at
    // code 999, which is not in the table. Neither may produce a row.
    exec(QStringLiteral("INSERT INTO Produto (RefProduto, IdNC, TemNCProduto) VALUES ('S', %1, 0)").arg(nc));
    const qint64 semTaxa = cn().LastIdentity(QStringLiteral("Produto"), QStringLiteral("IdProduto"));
    exec(QStringLiteral("INSERT INTO Produto (RefProduto, IdNC, TemNCProduto) VALUES ('X', 999, 1)"));
    const qint64 semCodigo = cn().LastIdentity(QStringLiteral("Produto"), QStringLiteral("IdProduto"));
    // Fuel product twice, so each line gets its own row, with the two products that must be left
    // out and a line with product 0 in between.
    for (qint64 p : {gasoleo, semTaxa, semCodigo, qint64(0), gasoleo})
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto) VALUES (%1, %2)").arg(id).arg(p));
    config::configBase().UsaNCombustiveis = false;
    // A leftover row for a line that does not exist. It must survive while the setting is off and
    // be gone once it is on; being -5 it would sort first and fail the CodNc check.
    exec(QStringLiteral("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc, IdDoc, CodNc) VALUES (-5, %1, 'VELHO')").arg(id));
    EXPECT_TRUE(s->editar.PreencherInfoNCombustivel(id));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM LinhaDocNCombustivel").toInt(), 1) << "switched off: nothing touched";
    config::configBase().UsaNCombustiveis = true;
    // The second round shows that the step replaces its rows: if it only added, the count would
    // double.
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_TRUE(s->editar.PreencherInfoNCombustivel(id));
        const db::Recordset f = linhas(QStringLiteral("SELECT * FROM LinhaDocNCombustivel WHERE IdDoc = %1 ORDER BY IdLinhaDoc").arg(id));
        // The expected count is read from the lines, not written as 2, because the line made by
        // documento() has product 1. If the fuel product was given id 1, that line counts too and
        // the answer is 3.
        ASSERT_EQ(f.RecordCount(), coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdProduto = %2").arg(id).arg(gasoleo)).toInt());
        EXPECT_EQ(f.Text(QStringLiteral("CodNc")), "GAS");
        // Quantity 2 and unit L come from the product, while 400 comes from the fuel code's own
        // record.
        EXPECT_EQ(f.Cur(QStringLiteral("QtNC")), Currency(2));
        EXPECT_EQ(f.Text(QStringLiteral("UnidNC")), "L");
        EXPECT_EQ(f.Cur(QStringLiteral("vISPKLnc")), Currency(400));
        EXPECT_EQ(f.Text(QStringLiteral("ControloUser")), "OPX");
    }
}

// Tests written with TEST_P run only once their suite is instantiated with parameters, so the
// fixture must be named here.
KV_ON_BOTH_ENGINES(EditarDocExtrasTest);

} // namespace
