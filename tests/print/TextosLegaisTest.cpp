/*
 * Checks which legal text a document gets, by calling arDocCfg::TextoLegal directly and by
 * printing a page and reading it back as text. A printed case stores or signs a document, then
 * pagina prints it through the shared ClsImprimir object on the map that SetUp stored. The company
 * settings and that print object live outside the fixture, so SetUp saves and sets the settings,
 * and TearDown puts them back and resets the object.
 */
#include "db/DocumentosAssinados.h"
#include "config/Cls2004Empresa.h"
#include "db/Recordset.h"
#include "print/ClsImprimir.h"
#include "print/layouts/arDocCfg.h"
#include "support/RecordingDialogs.h"
#include "support/Feito.h"

#include "documents/DocumentosAssinados.h"
#include "report/RelatorioTeste.h"

#include <QDir>

using namespace kvtest::relatorio;

namespace {

// SetUp gives this phrase to the company settings and the tests look for it on the page, so both
// sides must use the one constant.
const QString kFrase = QStringLiteral("Processado por programa certificado n.º 9999/AT");

// Documents written and signed as the checkout signs them, printed on a small map whose
// footer label asks for the legal text.
class TextosLegaisTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        kvtest::DocumentosAssinados::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // asked for here before the database is used.
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(temFerramenta("pdftotext"));
        config::Cls2004Empresa& e = config::empresa();
        pais_ = e.LicencaPais;
        frase_ = e.CertificadoMapa();
        e.LicencaPais = QStringLiteral("PT");
        e.setCertificadoMapa(kFrase);
        // E5 holds the placeholder phrase that the legal text replaces. E6 differs from it by a
        // capital and a full stop and must print as it stands. E7 joins a fixed label to the
        // ChaveDoc field, which gives "Chave: " followed by the key.
        ASSERT_GE(cn().Execute(QStringLiteral("INSERT INTO Modelos (CodModelo, TipoModelo, ConfModelo) VALUES ('LEGAL', 1, ?)"),
                               {QStringLiteral("E1\tAltura=1200\nE2\tAltura=260\nE3\tAltura=600\n"
                                               "E4\tSeccao=0\tCampoNome=TxtNumDocumento\tTopo=0\tLargura=3000\tAltura=260\n"
                                               "E5\tSeccao=2\ttexto= processado por computador \tTopo=100\tLargura=10000\tAltura=260\tLetraSize=8\n"
                                               "E6\tSeccao=2\ttexto=Processado por computador.\tTopo=360\tLargura=10000\tAltura=240\tLetraSize=8\n"
                                               "E7\tSeccao=0\tCampoNome=ChaveDoc\ttexto=Chave:\tTopo=300\tLargura=3000\tAltura=260")}),
                  1);
        // Emptied last, so the messages that pagina shows when a print fails do not include any
        // from the set-up.
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        config::empresa().LicencaPais = pais_;
        config::empresa().setCertificadoMapa(frase_);
        // The shared object still holds the pointer to cn() that pagina gave it, so it is replaced
        // before the base fixture is taken down.
        imprimir() = ClsImprimir();
        kvtest::DocumentosAssinados::TearDown();
    }
    // The document's single page as text.
    QString pagina(qint32 tipo, qint32 id, const QString& nome)
    {
        ClsImprimir& j = imprimir();
        // Starts from a fresh object, as a test may print twice and the second job must inherit
        // nothing from the first.
        j = ClsImprimir();
        j.Iniciar();
        j.AdoCn = &cn();
        j.EntidadeTipo = 1;
        j.TipoDocumento = tipo;
        j.Modelo = QStringLiteral("LEGAL");
        j.nLinhas = 10;
        j.nVias = 1;
        j.Tipo = 4;
        j.Filtro = QStringLiteral("IdDocumento = %1").arg(id);
        j.Ficheiro = QDir(folder()).filePath(nome);
        const platform::ResultadoDe<QStringList> r = j.PreparaImpressao(false);
        EXPECT_TRUE(kvtest::feito(r)) << kvtest::dialogs().messages().join('|').toStdString();
        // A successful run also answers a list, which must be empty here. The test of r comes
        // first because a failed result has no list to read.
        EXPECT_TRUE(!r || r->isEmpty()) << (r ? r->join(u'|') : QString()).toStdString();
        guardaPdf(j.Ficheiro);
        const QStringList p = paginasPdf(j.Ficheiro);
        EXPECT_EQ(p.size(), 1) << nome.toStdString();
        // With no page, value(0) gives an empty string where an index would run out of range; the
        // check above records the failure but does not stop.
        return p.value(0);
    }
    qint32 assinado(qint32 tipo, const QDate& data)
    {
        Documento d(tipo, data);
        d.numeraLinhas = true;
        // ASSERT macros need a function that returns void, so a failed write is only recorded here
        // and the id is returned all the same.
        const Escrito e = escreve(d);
        EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
        return e.id;
    }
    QString pais_, frase_;
};

} // namespace

// An invoice signed as the checkout signs it: its signature's four characters and the
// company's phrase, no warning; the same invoice changed afterwards: the warning.
TEST_P(TextosLegaisTest, SignedInvoiceAndItsWarning)
{
    const qint32 ft = tipoSaft(1);
    const qint32 id = assinado(ft, QDate(2024, 5, 2));
    const QString a = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(id));
    // The key below reads up to index 30, so a shorter signature must stop the test first.
    ASSERT_GE(a.size(), 31);
    // Takes the 1st, 11th, 21st and 31st characters: a signature beginning
    // ABCDEFGHIJKLMNOPQRSTUVWXYZabcde would give AKUe.
    const QString chave = QString(a[0]) + a[10] + a[20] + a[30];
    QString p = pagina(ft, id, QStringLiteral("Assinada.pdf"));
    EXPECT_TRUE(p.contains(chave + u'-' + kFrase)) << chave.toStdString() << "\n" << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Chave: ") + chave)) << "an element prints the signature key";
    EXPECT_TRUE(p.contains(QStringLiteral("Processado por computador."))) << "only the exact phrase is a placeholder";
    EXPECT_FALSE(p.contains(QStringLiteral("INVÁLIDA")));
    EXPECT_FALSE(p.contains(QStringLiteral("USO INTERNO")));

    // Changed by hand, by someone who first took the database's guard of signed rows away.
    ASSERT_TRUE(kvtest::feito(db::removeProteccaoAssinados(cnDono())));
    // The total changes but the stored signature does not, so the two no longer agree while the
    // key stays the same.
    exec(QStringLiteral("UPDATE Documento SET TotDoc = TotDoc + 1 WHERE IdDocumento = %1").arg(id));
    p = pagina(ft, id, QStringLiteral("Alterada.pdf"));
    EXPECT_TRUE(p.contains(QStringLiteral("CERTIFICAÇÃO/ASSINATURA AT ESTÁ INVÁLIDA"))) << p.toStdString();
    // The warning is added to the certification text and does not take its place.
    EXPECT_TRUE(p.contains(chave + u'-' + kFrase));
}

// The legal text by SAF-T type and destination, and the internal-use mark from 1 July 2017.
TEST_P(TextosLegaisTest, LegalTextByTypeAndInternalMark)
{
    // An empty first argument means no certification text. Types 12 and 13 add the suffix about
    // not serving as an invoice even to a certified text; type 1 leaves a certified text alone.
    EXPECT_EQ(arDocCfg::TextoLegal(QString(), 12, 1, kFrase), QStringLiteral("Documento Não Certificado - Este documento não serve de fatura"));
    EXPECT_EQ(arDocCfg::TextoLegal(QStringLiteral("ABCD-x"), 13, 2, kFrase), QStringLiteral("ABCD-x - Este documento não serve de fatura"));
    // Destination 2 matters for type 1 only when the text is empty: it gives the
    // no-external-effect wording with the phrase, where destination 1 gives the uncertified
    // wording.
    EXPECT_EQ(arDocCfg::TextoLegal(QString(), 1, 2, kFrase), QStringLiteral("DOCUMENTO SEM EFICÁCIA EXTERNA - ") + kFrase);
    EXPECT_EQ(arDocCfg::TextoLegal(QStringLiteral("ABCD-x"), 1, 2, kFrase), QStringLiteral("ABCD-x"));
    EXPECT_EQ(arDocCfg::TextoLegal(QString(), 30, 1, kFrase), QStringLiteral("Documento Não Certificado - Este documento não serve de fatura"));
    EXPECT_EQ(arDocCfg::TextoLegal(QString(), 1, 1, kFrase), QStringLiteral("Documento Não Certificado - Este documento não serve de fatura"));
    EXPECT_EQ(arDocCfg::TextoLegal(QStringLiteral("ABCD-x"), 1, 1, kFrase), QStringLiteral("ABCD-x"));

    // A delivery note, signed: its certification text and the suffix.
    const qint32 gr = tipoSaft(12);
    // The key is not read in this case, so the check starts at the hyphen that follows it.
    const QString p = pagina(gr, assinado(gr, QDate(2024, 5, 2)), QStringLiteral("Guia.pdf"));
    EXPECT_TRUE(p.contains(QStringLiteral("-") + kFrase + QStringLiteral(" - Este documento não serve de fatura"))) << p.toStdString();

    // An internal type (OR): the mark from 1 July 2017 on, not the day before.
    const qint32 orc = tipoSaft(15);
    struct Caso {
        QDate data;
        bool marca;
    } casos[] = {{QDate(2017, 6, 30), false}, {QDate(2017, 7, 1), true}};
    int n = 0;
    for (const Caso& c : casos) {
        // Plain SQL, with no signature given. Each %1 takes the same number, so the second case
        // has id 901, number 901 and text "OR 901".
        exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, TipoDestDocumento, "
                            "Facturado) VALUES (%1, %2, %1, 'OR %1', '%3', 1, 1)")
                 .arg(900 + n).arg(orc).arg(c.data.toString(Qt::ISODate)));
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, DesProduto) VALUES (%1, 1, 'Linha')").arg(900 + n));
        const QString t = pagina(orc, 900 + n, QStringLiteral("Interno%1.pdf").arg(n));
        EXPECT_EQ(t.contains(QStringLiteral("DOCUMENTO PARA USO INTERNO")), c.marca) << c.data.toString().toStdString();
        ++n;
    }
}

// Outside Portugal the legal steps do not run: the placeholder keeps its own text.
TEST_P(TextosLegaisTest, OutsidePortugalNoLegalText)
{
    // Overrides the country that SetUp chose; TearDown restores the saved one, so nothing is
    // undone here.
    config::empresa().LicencaPais = QStringLiteral("ES");
    const qint32 ft = tipoSaft(1);
    const QString p = pagina(ft, assinado(ft, QDate(2024, 5, 2)), QStringLiteral("Espanha.pdf"));
    // The search is case-sensitive, so E6 with its capital P cannot satisfy it: only an untouched
    // E5 does.
    EXPECT_TRUE(p.contains(QStringLiteral("processado por computador"))) << p.toStdString();
    EXPECT_FALSE(p.contains(kFrase));
    EXPECT_FALSE(p.contains(QStringLiteral("INVÁLIDA")));
}

KV_ON_BOTH_ENGINES(TextosLegaisTest);
