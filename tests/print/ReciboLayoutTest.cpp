// Current-account documents through the report layouts: a receipt (map type 2) and a credit
// note with its own lines (map type 3) to PDF, their control rows, and entry notes from an
// RTF template.
#include "base/Brel2004Rotinas.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/TextoQRCode.h"
#include "print/RotinasImpressao.h"
#include "print/clsImpCC.h"
#include "print/fixed/ImpressaoFixa.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/SaidaRelatorio.h"
#include "support/Feito.h"
#include "support/Repoe.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"

#include "Esperado.h"
#include "NotasPosto.h"
#include "print/DestinoPagina.h"

#include <QRegularExpression>
#include "report/RelatorioTeste.h"

#include <QDate>
#include <QScopeGuard>
#include <functional>
#include <map>
#include <optional>
#include <QDir>
#include <QFile>

using namespace kvtest::relatorio;

namespace {

const char* const kMapaRecibo =
    "E1\tAltura=3600\n"
    "E2\tAltura=260\n"
    "E3\tAltura=2600\n"
    "E4\tSeccao=0\tnome=lblEmpresa\ttexto=$E\tEsquerda=0\tTopo=0\tLargura=6000\tAltura=380\tLetraName=DejaVu Sans\tLetraSize=14\tLetraBold=1\n"
    "E5\tSeccao=0\ttexto=RECIBO\tEsquerda=5600\tTopo=0\tLargura=4600\tAltura=380\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=14\n"
    "E6\tSeccao=0\tCampoNome=DocumentoImprimir\tEsquerda=5600\tTopo=420\tLargura=4600\tAltura=260\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E7\tSeccao=0\tCampoNome=DataEmissao\ttexto=Data:\tEsquerda=5600\tTopo=680\tLargura=4600\tAltura=260\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E8\tSeccao=0\ttexto=Original\tViasVer=1\tEsquerda=5600\tTopo=940\tLargura=4600\tAltura=260\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E9\tSeccao=0\ttexto=Duplicado\tViasVer=2\tEsquerda=5600\tTopo=940\tLargura=4600\tAltura=260\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E10\tSeccao=0\tCampoNome=NomeEntidade\ttexto=Cliente:\tEsquerda=0\tTopo=1700\tLargura=6000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E11\tSeccao=0\tCampoNome=NCtrEntidade\ttexto=NIF:\tEsquerda=0\tTopo=1960\tLargura=6000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E12\tSeccao=0\ttexto=Documento liquidado\tEsquerda=0\tTopo=3200\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\tLetraBold=1\n"
    "E13\tSeccao=0\ttexto=Valor pago\tEsquerda=7000\tTopo=3200\tLargura=3200\tAltura=260\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=9\tLetraBold=1\n"
    "E14\tSeccao=1\tCampoNome=DocumentoNaLinha\tEsquerda=0\tTopo=0\tLargura=3000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E15\tSeccao=1\tCampoNome=DataEmiDocumentoLinha\tEsquerda=3100\tTopo=0\tLargura=2000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E16\tSeccao=1\tCampoNome=PagamentoEfectivoLinha\tFormato=0.00\tEsquerda=7000\tTopo=0\tLargura=3200\tAltura=260\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E17\tSeccao=2\tQrCode=1\tnome=QR\tErrorCorrectionLevel=1\tEsquerda=0\tTopo=100\tLargura=1800\tAltura=1800\n"
    "E18\tSeccao=2\ttexto=Total recebido\tEsquerda=5600\tTopo=200\tLargura=2800\tAltura=300\tLetraName=DejaVu Sans\tLetraSize=11\tLetraBold=1\n"
    "E19\tSeccao=2\tEspecial=1\tcmdSQL=$VD\tFormato=0.00\tEsquerda=8400\tTopo=200\tLargura=1800\tAltura=300\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=11\tLetraBold=1\n"
    "E20\tSeccao=2\ttexto=PROCESSADO POR COMPUTADOR\tEsquerda=2200\tTopo=2200\tLargura=8000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=7\n"
    "E21\tSeccao=2\tEspecial=1\tcmdSQL=$T1\ttexto=Taxa:\tEsquerda=2200\tTopo=1900\tLargura=3000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=7";

const char* const kMapaLinhas =
    "E1\tAltura=1500\n"
    "E2\tAltura=260\n"
    "E3\tAltura=900\n"
    "E4\tSeccao=0\tCampoNome=DocumentoImprimir\ttexto=Nota de crédito\tEsquerda=0\tTopo=0\tLargura=8000\tAltura=300\tLetraName=DejaVu Sans\tLetraSize=11\n"
    "E5\tSeccao=1\tCampoNome=DescLinhaCC\tEsquerda=0\tTopo=0\tLargura=5000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E6\tSeccao=1\tCampoNome=TotalLinhaCC\tFormato=0.00\tEsquerda=7000\tTopo=0\tLargura=3000\tAltura=260\tAlignHorizontal=1\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E7\tSeccao=2\tEspecial=1\tcmdSQL=$VI\tFormato=0.00\ttexto=IVA\tEsquerda=0\tTopo=100\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E8\tSeccao=2\ttexto=PROCESSADO POR COMPUTADOR\tEsquerda=0\tTopo=500\tLargura=9000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=7\n"
    "E9\tSeccao=2\tEspecial=1\tcmdSQL=$T1\tFormato=0.00\ttexto=Taxa\tEsquerda=4200\tTopo=100\tLargura=1800\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E10\tSeccao=2\tEspecial=1\tcmdSQL=$I1\tFormato=0.00\ttexto=Base\tEsquerda=6100\tTopo=100\tLargura=1800\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
    "E11\tSeccao=2\tEspecial=1\tcmdSQL=$V1\tFormato=0.00\ttexto=Valor\tEsquerda=8000\tTopo=100\tLargura=1800\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9";

// The receipt's map with the caption of each copy's via, to tell an original from a copy.
QString mapaComVia()
{
    return QString::fromUtf8(kMapaRecibo) + QStringLiteral("\nE90\tSeccao=0\tCampoNome=DescViaDoc\ttexto=Via: \tEsquerda=0\tTopo=1300\tLargura=4000\t"
                                                        "Altura=260\tLetraName=DejaVu Sans\tLetraSize=9\n");
}
bool viaOriginal(const QString& t) { return t.contains(QStringLiteral("Via: Via do cliente")) && !t.contains(QStringLiteral("2.ª Via")); }
bool viaCopia(const QString& t) { return t.contains(QStringLiteral("Via: 2.ª Via")); }

class ReciboLayoutTest : public kvtest::ImpressaoDbTest {
protected:
    // The program's folder as it was (the company and the formats: Esperado.cpp).
    kvtest::Repoe<QString> pasta_{DV2004RotinasBase::Valores().PastaPrograma};

    void SetUp() override
    {
        kvtest::ImpressaoDbTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(temFerramenta("pdftotext") && temFerramenta("pdftoppm") && temFerramenta("zbarimg")) << "poppler-utils and zbar-tools";
        DV2004RotinasBase::Valores().PastaPrograma = folder();
        auto& e = config::empresa();
        e.AppEmpresa = QStringLiteral("Café Central");
        e.EmpresaNome = QStringLiteral("Café Central, Lda");
        e.setEmpresaNCtr(QStringLiteral("509999990"));
        e.setCertificadoMapa(QStringLiteral("Processado por programa certificado n.º 0000/AT"));
        e.MoedaBase = 2;
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        config::configBase().VendasEuros = QStringLiteral("#,##0.00 €");
        config::configBase().VendasEscudos = QStringLiteral("#,##0$");
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade) VALUES (1, 'C001')");
        tipo(10, "RC", "RCA4");
        tipo(11, "NC", "NCA4");
        tipo(12, "FT", "");
        tipo(13, "NL", "NL01");
        cc(1, 12, "FT 1/1", "2024-01-10", "100", "0", "");
        cc(2, 12, "FT 1/2", "2024-01-05", "50", "0", "");
        notaCredito(3, "2024-02-01");
        recibo(4, "2024-03-05");
        cc(5, 13, "ND 1/1", "2024-03-06", "1000", "0", "");
        exec("UPDATE CCorrente SET TipoLancCC = 1, SituacaoCC = 0 WHERE IdCC IN (1, 2, 5)");
        modelo("RCA4", 2, kMapaRecibo);
        modelo("NCA4", 3, kMapaLinhas);
        modelo("NL01", 0, "");
        modelo("NLSC01", 0, "");
        kvtest::dialogs().clear();
        impCC() = clsImpCC();
    }
    void TearDown() override
    {
        impCC() = clsImpCC();
        kvtest::ImpressaoDbTest::TearDown();
    }
    // The receipt of two sale points, each its type on its connection: signed, its map with
    // each copy's via caption.
    bool recibosDeDoisPostos(Cls2004Numeracao& a, Cls2004Numeracao& b, db::Connection& outra)
    {
        cn().Exec("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo = 'RCA4'", {mapaComVia()});
        exec("UPDATE DescViaDoc SET DescViaDoc = 'Via do cliente' WHERE NumViaDoc = 1");
        assina();
        a.setAdoNum(&cn());
        b.setAdoNum(&outra);
        return outra.IsOpen() && kvtest::feito(a.CarregaDocumento(10, QString())) && kvtest::feito(b.CarregaDocumento(10, QString()));
    }
    void tipo(int id, const char* cod, const char* modelo)
    {
        exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, TipoCCDoc, SAFTTipoDoc, NViasCCDoc, "
                            "NLinhasCCDoc, ModEmiCCDoc, NViasMailDoc, NLinhasMailDoc, ModEmiMailDoc) VALUES (%1, '%2', 'Tipo %2', 1, 1, 9, 1, 10, '%3', 1, 10, '%3')")
                 .arg(id)
                 .arg(QString::fromLatin1(cod))
                 .arg(QString::fromLatin1(modelo)));
    }
    // The entry stored unsigned; its signature comes when it is first printed (assina): a
    // signed entry changes no more.
    void cc(int id, int tipo, const char* num, const char* data, const char* deb, const char* cre, const QString& assinatura)
    {
        exec(QStringLiteral("INSERT INTO CCorrente (IdCC, IdTipoDocCC, TxtNumDocCC, NumDocCC, DatEmiDocCC, IdEntidade, TipoEntidadeCC, NomeEntidade, "
                            "MoraEntidade, LocaEntidade, CPostalEntidade, NCtrEntidade, ValorDebCC, ValorCreCC, SAFT_Assinatura, SAFT_TxtNo) "
                            "VALUES (%1, %2, '%3', %1, '%4', 1, 1, 'Ana Sousa', 'Rua Direita 1', 'Braga', '4700-000 Braga', '123456789', %5, %6, '', '%3')")
                 .arg(id)
                 .arg(tipo)
                 .arg(num, data, deb, cre));
        if (!assinatura.isEmpty()) assinaturas_[id] = assinatura;
    }
    void assina()
    {
        for (const auto& [id, a] : assinaturas_) exec(QStringLiteral("UPDATE CCorrente SET SAFT_Assinatura = '%1' WHERE IdCC = %2").arg(a).arg(id));
        assinaturas_.clear();
    }
    // Prints as the screens do: the answer kept, and told.
    template <typename... A>
    bool imprimeCC(A&&... a)
    {
        assina();
        ultima_.emplace(Brel2004Rotinas::ImprimirDocumentoCC(std::forward<A>(a)...));
        return impressao::Mostra(*ultima_);
    }
    // The last print's failure as the log keeps it; empty when it printed.
    QString falhaCC() const { return !ultima_ || *ultima_ ? QString() : ultima_->resultado().paraRegisto(); }
    std::optional<impressao::Impressao> ultima_;
    // The credit note with its line, and the receipt settling FT 1/1 and FT 1/2.
    void notaCredito(int id, const char* data)
    {
        cc(id, 11, "NC 1/1", data, "0", "20", QString(40, u'k').replace(0, 1, "N").replace(10, 1, "C").replace(20, 1, "X").replace(30, 1, "Y"));
        exec(QStringLiteral("UPDATE CCorrente SET SituacaoCC = 0 WHERE IdCC = %1").arg(id));
        exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, CodTipoLinhaCC, DescLinhaCC, QuantLinhaCC, valUniLinhaCC, TxIvaLinhaCC, "
                            "ValorIvaLinhaCC, LiquidoLinhaCC, TotalLinhaCC) VALUES (%1, 1, 'DEV', 'Devolução de café', 2, 8.13, 23, 3.74, 16.26, 20)").arg(id));
    }
    void recibo(int id, const char* data)
    {
        cc(id, 10, "RC 1/1", data, "0", "128", QString(40, u'r').replace(0, 1, "R").replace(10, 1, "E").replace(20, 1, "C").replace(30, 1, "B"));
        exec(QStringLiteral("UPDATE CCorrente SET ATCUD = 'JJ3K-7', TipoLancCC = 2, SituacaoCC = 0 WHERE IdCC = %1").arg(id));
        liquida(1, id, "98");
        liquida(2, id, "10");
        liquida(2, id, "20");
    }
    std::map<int, QString> assinaturas_;
    void liquida(int liquidado, int liquidador, const char* valor)
    {
        exec(QStringLiteral("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, CreDescLiqCC) VALUES (%1, %2, %3, 0, 0, 0)")
                 .arg(liquidado)
                 .arg(liquidador)
                 .arg(valor));
    }
    void modelo(const char* cod, int tipo, const char* conf)
    {
        cn().Exec(QStringLiteral("INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, ImpressoraModelo, "
                                 "ConfModelo) VALUES (?, ?, ?, '800', '800', '850', '850', '', ?)"),
                  {QString::fromLatin1(cod), QString::fromLatin1(cod), tipo, QString::fromUtf8(conf)});
    }
    Cls2004Numeracao& carrega(int id)
    {
        tipoDoc_.setAdoNum(&cn());
        EXPECT_TRUE(kvtest::feito(tipoDoc_.CarregaDocumento(id, QString())));
        return tipoDoc_;
    }
    // Prints one document in mode 4 (PDF) and gives the file.
    QString pdf(int idTipo, int idCC, const QString& nome)
    {
        QString impressora, ficheiro = QDir(folder()).filePath(nome);
        imprimeCC(carrega(idTipo), QStringLiteral(" IdCC = %1").arg(idCC), 4, QStringLiteral("IdCC"), QString(), impressora, -1, -1,
                                             QString(), ficheiro, 0, idCC);
        EXPECT_TRUE(falhaCC().isEmpty()) << falhaCC().toStdString();
        guardaPdf(ficheiro);
        return ficheiro;
    }
    int controlo()
    {
        return cn().Scalar("SELECT COUNT(*) FROM ControloVia WHERE TipoDoc = 1").toInt() +
               cn().Scalar("SELECT COUNT(*) FROM ControloLinha WHERE TipoDoc = 1").toInt();
    }
    QStringList linhasTexto(const char* sql)
    {
        db::Recordset rs = cn().Query(QString::fromLatin1(sql));
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList l;
            for (int i = 0; i < rs.FieldCount(); ++i) l << rs.Text(i);
            out << l.join(u'|');
        }
        return out;
    }
    int impresso(int id) { return cn().Scalar(QStringLiteral("SELECT PrintDoc FROM CCorrente WHERE IdCC = %1").arg(id)).toInt(); }
    Cls2004Numeracao tipoDoc_;
};

} // namespace

// A receipt with the documents it settled, written to PDF: its texts, the certification phrase
// from its signature, the QR code reading back as its own QR text and the run's control rows
// gone. A PDF file is no print: the receipt is marked printed only when a printer (here one
// whose output is a PDF) prints it.
TEST_P(ReciboLayoutTest, ReceiptToPdf)
{
    const QString f = pdf(10, 4, QStringLiteral("Recibo.pdf"));
    ASSERT_TRUE(QFile::exists(f));
    const QStringList paginas = paginasPdf(f);
    ASSERT_EQ(paginas.size(), 1);
    const QString p = paginas[0];
    for (const char* t : {"Café Central", "RECIBO", "RC 1/1", "Original", "Cliente: Ana Sousa", "NIF: 123456789", "FT 1/1", "FT 1/2", "98,00", "10,00",
                          "20,00", "Total recebido", "128,00", "RECB-Processado por programa certificado n.º 0000/AT"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << t << "\n" << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("Duplicado")));
    // The slots beyond the settled documents print nothing, not rows of zeros.
    EXPECT_EQ(p.count(QRegularExpression(QStringLiteral("(^|\\s)0,00(\\s|$)"))), 0) << p.toStdString();
    const QString png = pngPagina(f, 1, 200, QDir(folder()).filePath(QStringLiteral("recibo")));
    EXPECT_EQ(codigosLidos(png), QStringList{kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumentoCC(4, cn()))});
    EXPECT_EQ(impresso(4), 0);
    EXPECT_EQ(controlo(), 0);
    // Printed on the station's printer "A4", whose definition names a numbered PDF per job in
    // its folder.
    {
        QFile def(QDir(folder()).filePath(QStringLiteral("A4.txt")));
        ASSERT_TRUE(def.open(QIODevice::WriteOnly));
        def.write("PRINTER=impressoes/a4/\r\n");
    }
    QString impressora = QStringLiteral("A4"), ficheiro;
    imprimeCC(carrega(10), QStringLiteral(" IdCC = 4"), 1, QStringLiteral("IdCC"), QString(), impressora, -1, -1, QString(),
                                         ficheiro, 0, 4);
    EXPECT_TRUE(falhaCC().isEmpty()) << falhaCC().toStdString();
    const QString saida = QDir(folder()).filePath(QStringLiteral("impressoes/a4/000001.pdf"));
    ASSERT_TRUE(QFile::exists(saida));
    EXPECT_EQ(paginasPdf(saida), paginas);
    EXPECT_EQ(impresso(4), 1);
    EXPECT_EQ(cn().Scalar("SELECT DataPrintDoc FROM CCorrente WHERE IdCC = 4").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(impresso(1), 0);
    EXPECT_EQ(controlo(), 0);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// A receipt previewed is not marked; printed from the preview, the pages of its copy 1 that
// reached the printer mark it, on the run's connection; a mark not made is the window's to tell.
TEST_P(ReciboLayoutTest, ReceiptPrintedFromThePreviewIsMarked)
{
    std::shared_ptr<report::Relatorio> visto;
    impCC().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    exec("UPDATE TipoDocumento SET NViasCCDoc = 2 WHERE IdTipoDoc = 10");
    QString impressora, ficheiro;
    imprimeCC(carrega(10), QStringLiteral(" IdCC = 4"), 0, QStringLiteral("IdCC"), QString(), impressora, -1, -1, QString(),
                                         ficheiro, 0, 4);
    ASSERT_TRUE(visto && visto->Impresso) << falhaCC().toStdString();
    ASSERT_EQ(visto->PageCount(), 2);
    EXPECT_EQ(impresso(4), 0);
    EXPECT_TRUE(kvtest::feito(visto->Impresso(2, 2))); // the duplicate only
    EXPECT_EQ(impresso(4), 0);
    // A mark the engine failed: the window is told, with the engine's words apart.
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE CCorrente SET PrintDoc"), &cn());
    const platform::Resultado falhou = visto->Impresso(1, 2);
    db::FaultInjection::clear();
    ASSERT_FALSE(falhou);
    EXPECT_EQ(falhou.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(falhou.texto().startsWith(QStringLiteral("Não foi possível marcar o documento como impresso: "))) << falhou.texto().toStdString();
    EXPECT_EQ(impresso(4), 0);
    EXPECT_TRUE(kvtest::feito(visto->Impresso(1, 2)));
    EXPECT_EQ(impresso(4), 1);
    EXPECT_EQ(cn().Scalar("SELECT DataPrintDoc FROM CCorrente WHERE IdCC = 4").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// The document's own lines (map type 3): a credit note with its line and VAT total.
TEST_P(ReciboLayoutTest, CreditNoteLinesToPdf)
{
    const QString f = pdf(11, 3, QStringLiteral("NotaCredito.pdf"));
    const QStringList paginas = paginasPdf(f);
    ASSERT_EQ(paginas.size(), 1);
    for (const char* t : {"Nota de crédito NC 1/1", "Devolução de café", "20,00", "IVA 3,74", "NCXY-Processado por programa certificado",
                          "Taxa 23,00", "Base 16,26", "Valor 3,74"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t << "\n" << paginas[0].toStdString();
    EXPECT_EQ(impresso(3), 0) << "a file is no print";
    EXPECT_EQ(controlo(), 0);
}

// The processing labels and the internal-use notice by the company's country, the issue date
// against the start of certification and the SAF-T type; the VAT codes are empty on a receipt.
TEST_P(ReciboLayoutTest, CertificationPhraseAndInternalUseNotice)
{
    struct Caso {
        const char* nome;
        int tipo, id;
        const char* pais;
        const char* data;
        int saft;
        const char* presente;
        const char* ausente;
        bool aviso;
    } casos[] = {
        {"receipt", 10, 4, "PT", "2024-03-05", 9, "RECB-Processado", "PROCESSADO POR COMPUTADOR", false},
        {"receipt abroad", 10, 4, "ES", "2024-03-05", 9, "PROCESSADO POR COMPUTADOR", "RECB-", false},
        {"receipt before certification", 10, 4, "PT", "2010-12-31", 9, "PROCESSADO POR COMPUTADOR", "RECB-", false},
        {"internal receipt", 10, 4, "PT", "2024-03-05", 10, "RECB-Processado", nullptr, true},
        {"internal receipt before the notice", 10, 4, "PT", "2017-06-30", 10, "RECB-Processado", nullptr, false},
        {"line document before certification", 11, 3, "PT", "2010-12-31", 14, "PROCESSADO POR COMPUTADOR", "NCXY-", false},
        {"internal line document", 11, 3, "PT", "2024-02-01", 14, "NCXY-Processado", nullptr, true},
    };
    int novo = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        config::empresa().LicencaPais = QString::fromLatin1(c.pais);
        // The same document issued on the case's date (a signed one keeps its own).
        ++novo;
        if (c.id == 4) recibo(novo, c.data);
        else notaCredito(novo, c.data);
        exec(QStringLiteral("UPDATE TipoDocumento SET SAFTTipoDoc = %1 WHERE IdTipoDoc = %2").arg(c.saft).arg(c.tipo));
        const QStringList paginas = paginasPdf(pdf(c.tipo, novo, QStringLiteral("Caso.pdf")));
        ASSERT_EQ(paginas.size(), 1);
        const QString p = paginas[0];
        EXPECT_TRUE(p.contains(QString::fromUtf8(c.presente))) << p.toStdString();
        if (c.ausente) { EXPECT_FALSE(p.contains(QString::fromUtf8(c.ausente))) << p.toStdString(); }
        EXPECT_EQ(p.contains(QStringLiteral("DOCUMENTO PARA USO INTERNO")), c.aviso) << p.toStdString();
        if (c.tipo == 10) { EXPECT_FALSE(p.contains(QStringLiteral("Taxa:"))) << "no VAT groups on a receipt"; }
        QFile::remove(QDir(folder()).filePath(QStringLiteral("Caso.pdf")));
    }
    config::empresa().LicencaPais = QStringLiteral("PT");
}

// A receipt says what it is: a general receipt left unsigned names the certified program, never
// "not certified"; its state is its situation, so a settled one reads as no open document.
TEST_P(ReciboLayoutTest, ReceiptPhraseAndStateAsTheyAre)
{
    assina();
    const QString assinatura = cn().Scalar("SELECT SAFT_Assinatura FROM CCorrente WHERE IdCC = 4").toString();
    ASSERT_FALSE(assinatura.isEmpty());
    struct Caso {
        const char* nome;
        bool assinado;
        int situacao;
        const char* frase;
        const char* estado; // nullptr: none
    } casos[] = {
        {"signed, settled", true, 2, "RECB-Processado por programa certificado n.º 0000/AT", nullptr},
        {"unsigned, settled", false, 2, "Processado por programa certificado n.º 0000/AT", nullptr},
        {"unsigned, open", false, 0, "Processado por programa certificado n.º 0000/AT", nullptr},
        {"annulled", true, -2, "RECB-Processado", "Documento Anulado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        execSemGuarda(QStringLiteral("UPDATE CCorrente SET SituacaoCC = %1, SAFT_Assinatura = %2 WHERE IdCC = 4")
                 .arg(c.situacao)
                 .arg(c.assinado ? DV2004RotinasBase::SQLTexto(assinatura) : QStringLiteral("NULL")));
        const QStringList paginas = paginasPdf(pdf(10, 4, QStringLiteral("Estado.pdf")));
        ASSERT_EQ(paginas.size(), 1);
        const QString p = paginas[0];
        EXPECT_TRUE(p.contains(QString::fromUtf8(c.frase))) << p.toStdString();
        EXPECT_FALSE(p.contains(QStringLiteral("não certificado"), Qt::CaseInsensitive)) << p.toStdString();
        EXPECT_FALSE(p.contains(QStringLiteral("Documento em Aberto"))) << p.toStdString();
        if (c.estado) EXPECT_TRUE(p.contains(QString::fromUtf8(c.estado))) << p.toStdString();
        else EXPECT_FALSE(p.contains(QStringLiteral("Documento Anulado"))) << p.toStdString();
        QFile::remove(QDir(folder()).filePath(QStringLiteral("Estado.pdf")));
    }
}

// The run's progress bar: opened at 5, grown by the documents and their slots, one step each,
// never past its maximum, and closed at the end; a model that does not exist closes it too.
TEST_P(ReciboLayoutTest, ProgressBarOfARun)
{
    int maximo = -1, valor = 0, aberturas = 0, fechos = 0;
    bool passou = false;
    clsImpCC::Barra& b = impCC().BarraProgresso;
    b.abre = [&](int m, int v) { maximo = m, valor = v, ++aberturas; };
    b.cresce = [&](int mais) { maximo += mais; };
    b.avanca = [&] { passou = passou || ++valor > maximo; };
    b.fecha = [&] { ++fechos; };
    pdf(10, 4, QStringLiteral("Barra.pdf"));
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(fechos, 1);
    EXPECT_FALSE(passou) << valor << " of " << maximo;
    // 2 of the 5 set-up points, the document, its 3 settlements.
    EXPECT_EQ(valor, 2 + 1 + 3);
    EXPECT_EQ(maximo, 5 + 1 + 3);

    exec("UPDATE TipoDocumento SET ModEmiCCDoc = 'NAOHA', ModEmiMailDoc = 'NAOHA' WHERE IdTipoDoc = 10");
    kvtest::dialogs().clear();
    QString impressora, ficheiro = QDir(folder()).filePath(QStringLiteral("SemModelo.pdf"));
    imprimeCC(carrega(10), QStringLiteral(" IdCC = 4"), 4, QStringLiteral("IdCC"), QString(), impressora, -1, -1,
                                         QString(), ficheiro, 0, 4);
    EXPECT_EQ(aberturas, 2);
    EXPECT_EQ(fechos, 2);
    impCC().BarraProgresso = {};
}

// Mode 3: the PDF goes to the PDF viewer for sending; a signed PDF made before goes again
// without a new run.
TEST_P(ReciboLayoutTest, PdfForEmailAndSignedFileAgain)
{
    std::vector<ClsImprimir::PedidoPdf> pedidos;
    impCC().MostraPdf = [&](const ClsImprimir::PedidoPdf& p) { pedidos.push_back(p); };
    Cls2004Numeracao& tipo = carrega(10);
    QString impressora, ficheiro = QDir(folder()).filePath(QStringLiteral("Mail.pdf"));
    imprimeCC(tipo, QStringLiteral(" IdCC = 4"), 3, QStringLiteral("IdCC"), QString(), impressora, -1, -1,
                                         QStringLiteral("ana@exemplo.pt"), ficheiro, 0, 4);
    ASSERT_EQ(pedidos.size(), 1u) << falhaCC().toStdString();
    EXPECT_EQ(pedidos[0].ficheiro, ficheiro);
    EXPECT_EQ(pedidos[0].para, QStringLiteral("ana@exemplo.pt"));
    EXPECT_EQ(pedidos[0].tab, 1);
    EXPECT_EQ(pedidos[0].docId, 4);
    EXPECT_FALSE(pedidos[0].assinado);
    EXPECT_EQ(paginasPdf(ficheiro).size(), 1);

    const QString assinado = QDir(folder()).filePath(QStringLiteral("RC-assinado.pdf"));
    ASSERT_TRUE(QFile::copy(ficheiro, assinado));
    cn().Exec(QStringLiteral("INSERT INTO DocumentoSign (IdDoc, Tipo, FileSign) VALUES (4, 1, ?)"), {assinado});
    execSemGuarda("UPDATE CCorrente SET PrintDoc = 0");
    QString outro = QDir(folder()).filePath(QStringLiteral("Outro.pdf"));
    imprimeCC(tipo, QStringLiteral(" IdCC = 4"), 3, QStringLiteral("IdCC"), QString(), impressora, -1, -1, QString(), outro, 0, 4);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].ficheiro, assinado);
    EXPECT_TRUE(pedidos[1].assinado);
    EXPECT_EQ(outro, assinado);
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("Outro.pdf")))) << "no layout ran";
    EXPECT_EQ(impresso(4), 0);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
}

// Copy and page control rows: three settlements, 2 slots a page, 2 copies; refusals.
TEST_P(ReciboLayoutTest, ControlRows)
{
    clsImpCC& j = impCC();
    j.AdoCn = &cn();
    j.TipoDocumento = 10;
    ASSERT_TRUE(kvtest::valor(configMapa().LoadMapa(QStringLiteral("RCA4"), &cn())));
    ASSERT_TRUE(kvtest::feito(j.GravarControloVias(QStringLiteral("IDCC = 4"), 2, 2)));
    EXPECT_EQ(linhasTexto("SELECT NumViaDoc, NumPagDoc, NumTotPag FROM ControloVia WHERE TipoDoc = 1 ORDER BY NumPagDoc, NumViaDoc"),
              QStringList({"1|1|2", "2|1|2", "1|2|2", "2|2|2"}));
    EXPECT_EQ(linhasTexto("SELECT NumPagLinha, NumLinhaDoc, IdDoc FROM ControloLinha WHERE TipoDoc = 1 ORDER BY NumPagLinha, NumLinhaDoc"),
              QStringList({"1|1|1", "1|2|2", "2|1|2", "2|2|0"}));
    // A document with no settlement: one page of blank slots.
    j.TipoDocumento = 13;
    ASSERT_TRUE(kvtest::feito(j.GravarControloVias(QStringLiteral("IDCC = 5"), 1, 3)));
    EXPECT_EQ(linhasTexto("SELECT NumViaDoc, NumPagDoc, NumTotPag FROM ControloVia WHERE TipoDoc = 1 AND IdDocumento = 5"), QStringList({"1|1|1"}));
    EXPECT_EQ(linhasTexto("SELECT NumLinhaDoc, IdLinha, IdDoc FROM ControloLinha WHERE TipoDoc = 1 AND IdDocumento = 5 ORDER BY NumLinhaDoc"),
              QStringList({"1|0|0", "2|0|0", "3|0|0"}));
    platform::Resultado r = j.GravarControloVias(QStringLiteral("IDCC = 999"), 1, 3);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Não Existem Documentos no Intervalo Indicado."));
    j.TipoDocumento = 10;
    configMapa().TipoMapa = 1;
    r = j.GravarControloVias(QStringLiteral("IDCC = 4"), 1, 3);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Modelo de impressão mal configurado..."));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia WHERE IdDocumento = 4").toInt(), 0) << "old rows deleted before the refusal";
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloLinha WHERE IdDocumento = 4").toInt(), 0);
    // A filter that is not SQL fails whole, the engine's failure answered (it threw through the
    // print to the screen): nothing half-written.
    configMapa().TipoMapa = 2;
    ASSERT_TRUE(kvtest::feito(j.GravarControloVias(QStringLiteral("IDCC = 4"), 1, 3)));
    r = j.GravarControloVias(QStringLiteral("IDCC = = 4"), 1, 3);
    EXPECT_NE(r.tipo(), platform::Falha::Nenhuma);
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Falha ao processar a Impressão.\r("))) << r.texto().toStdString();
    EXPECT_FALSE(r.textoMotor().isEmpty());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia WHERE IdDocumento = 4").toInt(), 1) << "the failed run changed nothing";
}

// A selection with no document is refused and told, nothing printed (the job returned without
// a word, so the operator never learnt why nothing came out).
TEST_P(ReciboLayoutTest, AnEmptySelectionIsToldAndNotPrinted)
{
    QString impressora, ficheiro;
    EXPECT_FALSE(imprimeCC(carrega(10), QStringLiteral(" IdCC = 999"), 1, QStringLiteral("IdCC"), QString(), impressora, -1, -1, QString(),
                           ficheiro, 0, 0));
    EXPECT_EQ(ultima_->resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Não Existem Documentos no Intervalo Indicado.")});
    EXPECT_EQ(controlo(), 0);
}

// Two sale points print the same receipt at once, each on its own connection: while one run's
// rows (two copies) are in the tables, the other writes, lays out and removes only its own
// (one copy, one page) and leaves the first's for it to print.
TEST_P(ReciboLayoutTest, TwoSalePointsPrintTheSameReceiptAtOnce)
{
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen()) << outra.lastError().toStdString();
    clsImpCC& a = impCC();
    a.AdoCn = &cn();
    a.TipoDocumento = 10;
    ASSERT_TRUE(kvtest::valor(configMapa().LoadMapa(QStringLiteral("RCA4"), &cn())));
    ASSERT_TRUE(kvtest::feito(a.GravarControloVias(QStringLiteral("IDCC = 4"), 2, 10)));
    const int daPrimeira = controlo();
    ASSERT_GT(daPrimeira, 0);
    clsImpCC b;
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&outra);
    ASSERT_TRUE(kvtest::feito(tipo.CarregaDocumento(10, QString())));
    b.Ficheiro = QDir(folder()).filePath(QStringLiteral("OutroPosto.pdf"));
    assina();
    const impressao::Impressao r = b.ImprimirDocumentoCC(tipo, QStringLiteral(" IdCC = 4"), 4, QStringLiteral("IdCC"), QString(), QString(), 4);
    EXPECT_TRUE(r) << r.resultado().paraRegisto().toStdString();
    EXPECT_EQ(paginasPdf(b.Ficheiro).size(), 1) << "one copy, whatever the other run holds";
    EXPECT_EQ(controlo(), daPrimeira) << "the other run's rows are left alone";
    a.RemoverControlo();
    EXPECT_EQ(controlo(), 0);
}

// Entry notes: one page per entry from the model's RTF template with the amount in words;
// NLSC models leave the company-name line out; a printed copy-1 note marks its entry.
TEST_P(ReciboLayoutTest, EntryNoteFromTemplateToPdf)
{
    for (const char* nomeModelo : {"NL01.RTF", "NLSC01.RTF"}) {
    QFile t(QDir(folder()).filePath(QString::fromLatin1(nomeModelo)));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 Exmo(s) [!NOMECOMPLETO]\\par [!MORADA]\\par "
            "C\\u243?digo: [!CODIGO]\\par Documento: [!DOCUMENTO] de [!DATAEMISS\\u195?O]\\par Valor: [!VALOREUROS] ([!EXTENSOEUROS])\\par}");
    t.close();
    }
    for (const bool semNome : {false, true}) {
        const QString nome = semNome ? QStringLiteral("NotaSC.pdf") : QStringLiteral("Nota.pdf");
        const QString destino = QDir(folder()).filePath(nome);
        impCC().Impressora = [&](const report::Relatorio& rel, const QString&) { return report::SaidaRelatorio::GravaPdf(rel, destino); };
        QString impressora, ficheiro;
        execSemGuarda("UPDATE CCorrente SET PrintDoc = 0");
        imprimeCC(carrega(13), QStringLiteral(" IdCC = 5"), 1, QStringLiteral("IdCC"), semNome ? QStringLiteral("nlsc01") : QString(),
                                             impressora, -1, -1, QString(), ficheiro, 0, 5);
        EXPECT_TRUE(falhaCC().isEmpty()) << falhaCC().toStdString();
        guardaPdf(destino);
        const QStringList paginas = paginasPdf(destino);
        ASSERT_EQ(paginas.size(), 1);
        const QString p = paginas[0];
        for (const char* x : {"Exmo(s) Ana Sousa", "Rua Direita 1", "Código: C001", "Documento: ND 1/1 de 2024-03-06", "Valor: 1.000,00 €",
                              "(mil ", "Nº 509999990"})
            EXPECT_TRUE(p.contains(QString::fromUtf8(x))) << x << "\n" << p.toStdString();
        EXPECT_EQ(p.contains(QStringLiteral("Café Central, Lda")), !semNome);
        EXPECT_EQ(impresso(5), 1);
    }
    EXPECT_EQ(controlo(), 0);
}

// A failure at any statement of a receipt run leaves the document unmarked and its control
// rows either whole or absent; the clean run marks it.
TEST_P(ReciboLayoutTest, AFailureAnywhereLeavesTheReceiptUnmarked)
{
    assina();
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("CCorrente")};
    // The removal at the end of a run, and the e-mail and signature lookup (the run goes on without).
    f.toleradas = QStringLiteral("^DELETE FROM ControloVia|^DELETE FROM ControloLinha|AS MyEmail");
    Cls2004Numeracao& tipo = carrega(10);
    const QString destino = QDir(folder()).filePath(QStringLiteral("Falhas.pdf"));
    impCC().Impressora = [destino](const report::Relatorio& rel, const QString&) { return report::SaidaRelatorio::GravaPdf(rel, destino); };
    // A failed statement is answered, never thrown through the print to the screen, and told.
    f.escrita = [&] {
        QString impressora, ficheiro;
        kvtest::dialogs().clear();
        const bool impressa = imprimeCC(tipo, QStringLiteral(" IdCC = 4"), 1, QStringLiteral("IdCC"), QString(), impressora, -1, -1,
                                        QString(), ficheiro, 0, 4);
        if (!impressa) { EXPECT_FALSE(kvtest::dialogs().messages().isEmpty()) << falhaCC().toStdString(); }
        return impressa;
    };
    f.repor = [&] { exec("UPDATE CCorrente SET PrintDoc = 0, DataPrintDoc = NULL"); };
    kvtest::dialogs().clear();
    EXPECT_GT(f.corre(), 0);
    EXPECT_EQ(impresso(4), 1);
    impCC().Impressora = nullptr;

    // Writing the control rows: all of a run or none.
    clsImpCC& j = impCC();
    j.AdoCn = &cn();
    j.TipoDocumento = 10;
    ASSERT_TRUE(kvtest::valor(configMapa().LoadMapa(QStringLiteral("RCA4"), &cn())));
    kvtest::CadaFalha g(cn());
    g.tabelas = {QStringLiteral("ControloVia"), QStringLiteral("ControloLinha")};
    g.ignoradas = {QStringLiteral("ExecucaoImp")}; // a new key each run
    g.escrita = [&] {
        return j.GravarControloVias(QStringLiteral("IDCC = 4"), 2, 2).ok();
    };
    g.repor = [&] { exec("DELETE FROM ControloVia"), exec("DELETE FROM ControloLinha"); };
    EXPECT_GT(g.corre(), 0);
}

// Visibility codes of the receipt layouts: page codes and amounts on the header and footer (a
// negative retention counts on the settled-documents receipt's header only), row kinds on the
// detail of both map types.
TEST_P(ReciboLayoutTest, VisibilityCodesOfBothLayouts)
{
    exec("UPDATE CCorrente SET ValorRetidoCC = -5 WHERE IdCC = 4");
    struct Caso {
        int seccao, visivel;
        const char* marca;
        int recibo, nota; // times printed on the receipt (3 settled rows, 7 blank slots) and the credit note (1 line, 9 blank)
    } casos[] = {
        {0, 2, "HprimX", 1, 1},  {0, 3, "HultX", 1, 1},   {0, 4, "HnultX", 0, 0},  {0, 5, "HdescX", 0, 0},  {0, 6, "HmzeroX", 1, 1},
        {0, 7, "HmumX", 0, 0},   {0, 9, "HretX", 1, 0},   {0, 10, "HivaX", 0, 1},  {0, 11, "HsivaX", 1, 0}, {0, 12, "HsretX", 0, 1},
        {2, 9, "FretX", 0, 0},   {2, 12, "FsretX", 1, 1}, {2, 10, "FivaX", 0, 1},  {2, 11, "FsivaX", 1, 0},
        {1, 1, "DumX", 3, 1},    {1, 13, "DtrezeX", 0, 0}, {1, 14, "DcatorX", 3, 9}, {1, 15, "DquinzeX", 7, 1}, {1, 6, "DseisX", 3, 1},
        {1, 7, "DseteX", 0, 0},  {1, 2, "DdoisX", 10, 10},
    };
    QString conf = QStringLiteral("E1\tAltura=3400\nE2\tAltura=260\nE3\tAltura=1400\n");
    int n = 4, porSeccao[3] = {};
    for (const Caso& c : casos) {
        const int i = porSeccao[c.seccao]++;
        conf += QStringLiteral("E%1\tSeccao=%2\ttexto=%3\tVisivel=%4\tEsquerda=%5\tTopo=%6\tLargura=%7\tAltura=240\tLetraName=DejaVu Sans\tLetraSize=6\n")
                    .arg(n++)
                    .arg(c.seccao)
                    .arg(QString::fromLatin1(c.marca))
                    .arg(c.visivel)
                    .arg(c.seccao == 1 ? i * 1000 : 0)
                    .arg(c.seccao == 1 ? 0 : i * 300)
                    .arg(c.seccao == 1 ? 950 : 4000);
    }
    cn().Exec("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo IN ('RCA4', 'NCA4')", {conf});
    struct Doc {
        int tipo, id;
        const char* ficheiro;
        int Caso::*vezes;
    } docs[] = {{10, 4, "ReciboVisivel.pdf", &Caso::recibo}, {11, 3, "NotaVisivel.pdf", &Caso::nota}};
    for (const Doc& d : docs) {
        const QStringList p = paginasPdf(pdf(d.tipo, d.id, QString::fromLatin1(d.ficheiro)));
        ASSERT_EQ(p.size(), 1) << d.ficheiro;
        for (const Caso& k : casos)
            EXPECT_EQ(p[0].count(QString::fromLatin1(k.marca)), k.*d.vezes) << d.ficheiro << " " << k.marca << "\n" << p[0].toStdString();
    }
    EXPECT_EQ(controlo(), 0);
}

// The receipt's totals: settled in all counts its settlement discount and the offsets it took
// part in; a document entered as one amount takes its VAT from its line class.
TEST_P(ReciboLayoutTest, ReceiptTotalsWithDiscountOffsetAndLineClassVat)
{
    exec("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, DebDescLiqCC, CreDescLiqCC) VALUES (1, 4, 0, 0, 4, 0, 2)");
    exec("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, DebDescLiqCC, CreDescLiqCC) VALUES (2, 4, 5, 1, 0, 0, 0)");
    exec("INSERT INTO TipoLinhaCC (IdTipoCC, CodTipoCC, DescTipoCC, TxIVATipoCC) VALUES (7, 'SERV', 'Serviços', 23)");
    exec("UPDATE CCorrente SET IdClasseCC = 7 WHERE IdCC = 4");
    cn().Exec("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo = 'RCA4'",
              {QStringLiteral("E1\tAltura=1400\nE2\tAltura=260\nE3\tAltura=300\n"
                              "E4\tSeccao=0\tEspecial=1\tcmdSQL=$TR\tFormato=0.00\ttexto=Liquidado\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
                              "E5\tSeccao=0\tEspecial=1\tcmdSQL=$DD\tFormato=0.00\ttexto=Desconto\tTopo=300\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
                              "E6\tSeccao=0\tEspecial=1\tcmdSQL=$VI\tFormato=0.00\ttexto=IVA\tTopo=600\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
                              "E7\tSeccao=0\tEspecial=1\tcmdSQL=$VL\tFormato=0.00\ttexto=Liquido\tTopo=900\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9")});
    const QStringList p = paginasPdf(pdf(10, 4, QStringLiteral("ReciboTotais.pdf")));
    ASSERT_EQ(p.size(), 1);
    for (const char* t : {"Liquidado 135,00", "Desconto 2,00", "IVA 23,94", "Liquido 104,06"})
        EXPECT_TRUE(p[0].contains(QString::fromUtf8(t))) << t << "\n" << p[0].toStdString();
    EXPECT_EQ(controlo(), 0);
}

// The reserved data-field names print what the receipt did, in any letter case: a receipt of
// 128,00 settling invoices of 135,00 (100,00 and 35,00, this one with a discount of 2,00) and
// offsetting a credit note of 5,00 with a discount of 1,00 credited on the offset (a credit, so
// its size counts, not its sign). A name with a blank around it stays a data field, and the
// net credit-note name is reserved on the settled-documents map only.
TEST_P(ReciboLayoutTest, ReservedFieldNamesPrintTheirFigures)
{
    cc(30, 12, "FT 3/1", "2024-04-01", "100", "0", "");
    cc(31, 12, "FT 3/2", "2024-04-02", "35", "0", "");
    cc(32, 11, "NC 3/1", "2024-04-03", "0", "5", "");
    cc(33, 10, "RC 3/1", "2024-04-05", "0", "128", "");
    exec("UPDATE CCorrente SET TipoLancCC = 1, SituacaoCC = 2 WHERE IdCC IN (30, 31)");
    exec("UPDATE CCorrente SET TipoLancCC = 2, SituacaoCC = 2 WHERE IdCC IN (32, 33)");
    exec("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, DebDescLiqCC, CreDescLiqCC) VALUES (30, 33, 100, 0, 0, 0, 0)");
    exec("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, DebDescLiqCC, CreDescLiqCC) VALUES (31, 33, 33, 0, 33, 0, 2)");
    exec("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, DebDescLiqCC, CreDescLiqCC) VALUES (32, 33, 5, 1, 0, 0, 1)");
    const auto mapa = [](const QStringList& campos) {
        QString m = QStringLiteral("E1\tAltura=2000\nE2\tAltura=260\nE3\tAltura=300\n");
        for (int i = 0; i < campos.size(); ++i)
            m += QStringLiteral("E%1\tSeccao=0\tCampoNome=%2\ttexto=%3:\tFormato=0.00\tTopo=%4\tLargura=6000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n")
                     .arg(i + 4)
                     .arg(campos[i], QStringLiteral("Campo%1").arg(i + 1))
                     .arg(i * 300);
        return m;
    };
    const QStringList campos = {QStringLiteral("VALORNOTASCREDITO"), QStringLiteral("IliquidoNC"), QStringLiteral("ValorParaRegularizar"),
                                QStringLiteral("totaldescontosefectuados"), QStringLiteral(" ValorNotasCredito")};
    cn().Exec("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo IN ('RCA4', 'NCA4')", {mapa(campos)});
    struct Caso {
        const char* nome;
        int tipo, id;
        QStringList presentes, ausentes;
    } casos[] = {
        {"receipt", 10, 33,
         {QStringLiteral("Campo1: 5,00"), QStringLiteral("Campo2: 6,00"), QStringLiteral("Campo3: 136,00"), QStringLiteral("Campo4: 2,00"),
          QStringLiteral("Campo5: 0,00")},
         {}},
        // Nothing offset: the credit-note sums are empty, not zero.
        {"receipt without credit notes", 10, 4, {QStringLiteral("Campo3: 128,00"), QStringLiteral("Campo4: 0,00"), QStringLiteral("Campo5: 0,00")},
         {QStringLiteral("Campo1"), QStringLiteral("Campo2")}},
        // The credit note's own lines: offset by the receipt with the offset's discount, none of
        // its own, and no column of the net name's.
        {"credit note lines", 11, 32, {QStringLiteral("Campo1: 5,00"), QStringLiteral("Campo3: 11,00"), QStringLiteral("Campo4: 0,00")},
         {QStringLiteral("Campo2")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList p = paginasPdf(pdf(c.tipo, c.id, QStringLiteral("Reservados.pdf")));
        ASSERT_EQ(p.size(), 1);
        for (const QString& t : c.presentes) EXPECT_TRUE(p[0].contains(t)) << t.toStdString() << "\n" << p[0].toStdString();
        for (const QString& t : c.ausentes) EXPECT_FALSE(p[0].contains(t)) << t.toStdString() << "\n" << p[0].toStdString();
        QFile::remove(QDir(folder()).filePath(QStringLiteral("Reservados.pdf")));
    }
    EXPECT_EQ(controlo(), 0);
}

// A receipt in escudos under an escudo base: its value is shown converted and rounded to the
// cent, the total settled keeps the amount as entered.
TEST_P(ReciboLayoutTest, EscudoReceiptValueConverted)
{
    config::empresa().MoedaBase = 1;
    exec("UPDATE CCorrente SET MoedaDocumento = 1 WHERE IdCC = 4");
    cn().Exec("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo = 'RCA4'",
              {QStringLiteral("E1\tAltura=800\nE2\tAltura=260\nE3\tAltura=300\n"
                              "E4\tSeccao=0\tEspecial=1\tcmdSQL=$VD\tFormato=0.00\ttexto=Valor\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9\n"
                              "E5\tSeccao=0\tEspecial=1\tcmdSQL=$TR\tFormato=0.00\ttexto=Liquidado\tTopo=300\tLargura=4000\tAltura=260\tLetraName=DejaVu Sans\tLetraSize=9")});
    const QStringList p = paginasPdf(pdf(10, 4, QStringLiteral("ReciboEscudos.pdf")));
    config::empresa().MoedaBase = 2;
    ASSERT_EQ(p.size(), 1);
    for (const char* t : {"Valor 0,64", "Liquidado 128,00"})
        EXPECT_TRUE(p[0].contains(QString::fromUtf8(t))) << t << "\n" << p[0].toStdString();
}

// A direct print of every layout kind goes where the station's printer definitions say: the
// caller's printer, else the one the map names, a preview printer shows it; marking as each
// layout marks (a PDF file, mode 4, is no print); a queue that does not exist is named in the
// message shown.
TEST_P(ReciboLayoutTest, DirectPrintsGoWhereThePrinterDefinitionSays)
{
    const auto escreve = [&](const char* nome, const QByteArray& texto) {
        QFile f(QDir(folder()).filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escreve("A4.txt", "PRINTER=impressoes/a4/\r\n");
    escreve("VER.txt", "PRINTER=visualizar\r\n");
    escreve("FILA.txt", "PRINTER=cups:KvFilaInexistente\r\n");
    escreve("NL01.RTF", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0 Exmo(s) [!NOMECOMPLETO]\\par}");
    modelo("arRec1001", 0, "");
    std::shared_ptr<report::Relatorio> visto;
    impCC().MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    struct Caso {
        const char* nome;
        int modo, tipo, id;
        const char* modelo;
        const char* impressora; // the caller's
        const char* doMapa;     // the map's
        const char* ficheiro;   // the job's file, or none
        bool previa;
        int marcado;
        const char* erro;
    } casos[] = {
        {"fixed receipt, the caller's printer", 1, 10, 4, "arRec1001", "A4", "", "impressoes/a4/000001.pdf", false, 0, nullptr},
        {"fixed receipt, the map's printer", 1, 10, 4, "arRec1001", "", "A4", "impressoes/a4/000002.pdf", false, 0, nullptr},
        {"fixed receipt, the preview printer", 1, 10, 4, "arRec1001", "VER", "", nullptr, true, 0, nullptr},
        {"entry note, the map's printer", 1, 13, 5, "NL01", "", "A4", "impressoes/a4/000003.pdf", false, 1, nullptr},
        {"configurable receipt, the map's printer", 1, 10, 4, "RCA4", "", "A4", "impressoes/a4/000004.pdf", false, 1, nullptr},
        {"fixed receipt, a missing queue", 1, 10, 4, "arRec1001", "FILA", "", nullptr, false, 0, "KvFilaInexistente: impressora inexistente"},
        {"entry note, a missing queue", 1, 13, 5, "NL01", "FILA", "", nullptr, false, 0, "KvFilaInexistente: impressora inexistente"},
        {"entry note, a PDF file", 4, 13, 5, "NL01", "", "A4", "Nota.pdf", false, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        execSemGuarda("UPDATE CCorrente SET PrintDoc = 0");
        cn().Exec(QStringLiteral("UPDATE Modelos SET ImpressoraModelo = ? WHERE CodModelo = ?"),
                  {QString::fromLatin1(c.doMapa), QString::fromLatin1(c.modelo)});
        kvtest::dialogs().clear();
        visto.reset();
        QString impressora = QString::fromLatin1(c.impressora), ficheiro = c.modo == 4 ? QDir(folder()).filePath(QString::fromLatin1(c.ficheiro)) : QString();
        imprimeCC(carrega(c.tipo), QStringLiteral(" IdCC = %1").arg(c.id), c.modo, QStringLiteral("IdCC"),
                                             QString::fromLatin1(c.modelo), impressora, -1, -1, QString(), ficheiro, 0, c.id);
        if (c.ficheiro) {
            const QString f = QDir(folder()).filePath(QString::fromLatin1(c.ficheiro));
            ASSERT_TRUE(QFile::exists(f)) << falhaCC().toStdString();
            EXPECT_TRUE(paginasPdf(f).join(u'\n').contains(QStringLiteral("Ana Sousa")));
        }
        EXPECT_EQ(bool(visto), c.previa);
        EXPECT_EQ(impresso(c.id), c.marcado);
        const QString ditas = kvtest::dialogs().messages().join(u'|');
        if (c.erro) {
            EXPECT_TRUE(falhaCC().contains(QString::fromUtf8(c.erro))) << falhaCC().toStdString();
            EXPECT_TRUE(ditas.contains(QString::fromUtf8(c.erro))) << ditas.toStdString();
        } else {
            EXPECT_TRUE(falhaCC().isEmpty()) << falhaCC().toStdString();
            EXPECT_TRUE(ditas.isEmpty()) << ditas.toStdString();
        }
        EXPECT_EQ(controlo(), 0);
    }
}

namespace {
// A sale point printing receipts with its own job, connection and notes.
struct PostoRecibos {
    clsImpCC job;
    Cls2004Numeracao tipo;
    kvtest::NotasPosto notas;
    QString pdf;
    impressao::Impressao imprime(qint16 modo)
    {
        notas.instala();
        return job.ImprimirDocumentoCC(tipo, QStringLiteral(" IdCC = 4"), modo, QStringLiteral("IdCC"), QStringLiteral("RCA4"), QString(), 4);
    }
};
} // namespace

// Receipts on a page model as documents are: of two sale points printing the same
// never-printed receipt on a printer at once, in either order, the one whose claim came first
// heads it with the original's caption, the other "2.ª Via"; a PDF or the preview claims
// nothing; a printer that refuses the pages leaves the original owed to that sale point.
TEST_P(ReciboLayoutTest, FirstPrintOfAReceiptClaimedBeforeItsPages)
{
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    db::Connection outra(connectionString());
    PostoRecibos a, b;
    a.job.AdoCn = &cn();
    ASSERT_TRUE(recibosDeDoisPostos(a.tipo, b.tipo, outra)) << outra.lastError().toStdString();
    const auto pagina = [](const QString& pdf) { return paginasPdf(pdf).join(u'\n'); };
    const auto original = viaOriginal;
    const auto copia = viaCopia;
    const auto saida = [&](PostoRecibos& p) {
        return [&p, this](const report::Relatorio& r, const QString&) {
            return DestinoPagina::Envia(r, DestinoPagina::Le(QStringLiteral("pdf:") + p.pdf, folder())).resultado();
        };
    };
    for (const bool aPrimeiro : {true, false}) {
        SCOPED_TRACE(aPrimeiro ? "A first" : "B first");
        execSemGuarda("UPDATE CCorrente SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdCC = 4");
        PostoRecibos& primeiro = aPrimeiro ? a : b;
        PostoRecibos& segundo = aPrimeiro ? b : a;
        primeiro.pdf = QDir(folder()).filePath(QStringLiteral("Primeiro%1.pdf").arg(aPrimeiro));
        segundo.pdf = QDir(folder()).filePath(QStringLiteral("Segundo%1.pdf").arg(aPrimeiro));
        segundo.job.Impressora = saida(segundo);
        std::optional<impressao::Impressao> doSegundo;
        // The second prints the whole of its print while the first's pages wait for its printer.
        primeiro.job.Impressora = [&](const report::Relatorio& r, const QString& i) {
            doSegundo = segundo.imprime(1);
            primeiro.notas.instala();
            return saida(primeiro)(r, i);
        };
        const impressao::Impressao feita = primeiro.imprime(1);
        EXPECT_TRUE(feita) << feita.resultado().paraRegisto().toStdString();
        ASSERT_TRUE(doSegundo);
        EXPECT_TRUE(*doSegundo) << doSegundo->resultado().paraRegisto().toStdString();
        EXPECT_TRUE(original(pagina(primeiro.pdf))) << pagina(primeiro.pdf).toStdString();
        EXPECT_TRUE(copia(pagina(segundo.pdf))) << pagina(segundo.pdf).toStdString();
        EXPECT_EQ(impresso(4), 1);
        EXPECT_TRUE(a.notas.palavras.isEmpty() && b.notas.palavras.isEmpty());
        EXPECT_EQ(controlo(), 0);
    }

    execSemGuarda("UPDATE CCorrente SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdCC = 4");
    std::shared_ptr<report::Relatorio> visto;
    a.job.MostraRelatorio = [&](std::shared_ptr<report::Relatorio> l, bool) { visto = std::move(l); };
    for (const qint16 modo : {qint16(0), qint16(4)}) {
        SCOPED_TRACE(modo);
        a.job.Ficheiro = QDir(folder()).filePath(QStringLiteral("Ficheiro.pdf"));
        const impressao::Impressao r = a.imprime(modo);
        EXPECT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        EXPECT_EQ(impresso(4), 0);
        EXPECT_TRUE(a.notas.palavras.isEmpty());
        // The preview keeps the original its pages head for its window's print to claim.
        EXPECT_EQ(a.job.Originais().isEmpty(), modo == 4);
    }
    ASSERT_TRUE(visto);
    EXPECT_TRUE(original(pagina(a.job.Ficheiro))) << pagina(a.job.Ficheiro).toStdString();

    // Refused by A's printer: claimed and owed there; B's print a copy, A's next the original.
    a.job.Impressora = [](const report::Relatorio&, const QString&) { return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("sem papel")); };
    const impressao::Impressao recusada = a.imprime(1);
    EXPECT_FALSE(recusada);
    EXPECT_EQ(impresso(4), 1);
    EXPECT_EQ(a.notas.palavras.value(QStringLiteral("cc4")), QStringLiteral("naoSaiu"));
    b.pdf = QDir(folder()).filePath(QStringLiteral("OutroDepois.pdf"));
    b.job.Impressora = saida(b);
    EXPECT_TRUE(b.imprime(1));
    EXPECT_TRUE(copia(pagina(b.pdf))) << pagina(b.pdf).toStdString();
    a.pdf = QDir(folder()).filePath(QStringLiteral("Devido.pdf"));
    a.job.Impressora = saida(a);
    EXPECT_TRUE(a.imprime(1));
    EXPECT_TRUE(original(pagina(a.pdf))) << pagina(a.pdf).toStdString();
    EXPECT_TRUE(a.notas.palavras.isEmpty() && b.notas.palavras.isEmpty());
    EXPECT_EQ(controlo(), 0);
}

// Two sale points show the same never-printed receipt, each its own window, and print it from
// there at once, in either order: the first to print claims it and sends its pages, headed as
// the original; the other, printing while those go out, sends nothing and says why. A printer
// that refused the pages leaves the original owed: that window's next press prints it; once
// out, a further press is refused.
TEST_P(ReciboLayoutTest, TwoWindowsPrintOneOriginalOfAReceipt)
{
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    db::Connection outra(connectionString());
    PostoRecibos a, b;
    a.job.AdoCn = &cn();
    ASSERT_TRUE(recibosDeDoisPostos(a.tipo, b.tipo, outra)) << outra.lastError().toStdString();
    std::map<PostoRecibos*, std::shared_ptr<report::Relatorio>> janela;
    for (PostoRecibos* p : {&a, &b}) p->job.MostraRelatorio = [&janela, p](std::shared_ptr<report::Relatorio> l, bool) { janela[p] = std::move(l); };
    const auto mostra = [&](PostoRecibos& p) {
        janela[&p].reset();
        const impressao::Impressao r = p.imprime(0);
        return r && janela[&p] && janela[&p]->AEntregar;
    };
    // The window's print key, its pages to a PDF printer; the window prints as the preview does.
    const auto imprimeDaJanela = [&](PostoRecibos& p, const QString& nome, bool recusa = false, const std::function<void()>& entretanto = {}) {
        p.notas.instala();
        p.pdf = QDir(folder()).filePath(nome);
        report::Relatorio& r = *janela[&p];
        if (platform::Resultado e = r.AEntregar(1, r.PageCount()); !e) return e;
        if (entretanto) {
            entretanto();
            p.notas.instala();
        }
        const platform::Resultado e = recusa ? platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("sem papel"))
                                             : DestinoPagina::Envia(r, DestinoPagina::Le(QStringLiteral("pdf:") + p.pdf, folder())).resultado();
        r.Entregue(e.ok());
        return e ? r.Impresso(1, r.PageCount()) : e;
    };
    const QString jaImpresso = QStringLiteral("O documento RC 1/1 já foi impresso e estas páginas, feitas antes, dizem «Original». "
                                              "Para outra via, volte a pedi-lo na lista de documentos.");
    for (const bool aPrimeiro : {true, false}) {
        SCOPED_TRACE(aPrimeiro ? "A first" : "B first");
        execSemGuarda("UPDATE CCorrente SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdCC = 4");
        ASSERT_TRUE(mostra(a) && mostra(b));
        PostoRecibos& primeiro = aPrimeiro ? a : b;
        PostoRecibos& segundo = aPrimeiro ? b : a;
        // The second window prints while the first's pages go out.
        platform::Resultado doSegundo;
        EXPECT_TRUE(kvtest::feito(imprimeDaJanela(primeiro, QStringLiteral("Primeira%1.pdf").arg(aPrimeiro), false, [&] {
            doSegundo = imprimeDaJanela(segundo, QStringLiteral("Segunda%1.pdf").arg(aPrimeiro));
        })));
        EXPECT_TRUE(viaOriginal(paginasPdf(primeiro.pdf).join(u'\n')));
        EXPECT_EQ(kvtest::recusa(doSegundo), jaImpresso);
        EXPECT_FALSE(QFile::exists(segundo.pdf));
        EXPECT_EQ(impresso(4), 1);
        EXPECT_TRUE(a.notas.palavras.isEmpty() && b.notas.palavras.isEmpty());
    }

    execSemGuarda("UPDATE CCorrente SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdCC = 4");
    ASSERT_TRUE(mostra(a));
    EXPECT_FALSE(imprimeDaJanela(a, QStringLiteral("Recusada.pdf"), true));
    EXPECT_EQ(impresso(4), 1);
    EXPECT_EQ(a.notas.palavras.value(QStringLiteral("cc4")), QStringLiteral("naoSaiu"));
    // Shown at B meanwhile: a copy, printed as one, owing nothing.
    ASSERT_TRUE(mostra(b));
    EXPECT_TRUE(kvtest::feito(imprimeDaJanela(b, QStringLiteral("CopiaB.pdf"))));
    EXPECT_TRUE(viaCopia(paginasPdf(b.pdf).join(u'\n')));
    EXPECT_TRUE(kvtest::feito(imprimeDaJanela(a, QStringLiteral("Devida.pdf"))));
    EXPECT_TRUE(viaOriginal(paginasPdf(a.pdf).join(u'\n')));
    EXPECT_TRUE(a.notas.palavras.isEmpty() && b.notas.palavras.isEmpty());
    EXPECT_EQ(kvtest::recusa(imprimeDaJanela(a, QStringLiteral("Outra.pdf"))), jaImpresso);
    EXPECT_FALSE(QFile::exists(a.pdf));
    EXPECT_EQ(controlo(), 0);
}

KV_ON_BOTH_ENGINES(ReciboLayoutTest);

// The current-account job runs each fixed layout a map of type 0 names by its code: the
// receipt with the documents it settled and the company's caption of its copy; the layouts
// write nothing (the receipt stays unmarked) and the run's rows go.
TEST_P(ReciboLayoutTest, FixedLayoutsByTheirMapCode)
{
    exec("UPDATE DescViaDoc SET DescViaDoc = 'Via do cliente' WHERE NumViaDoc = 1");
    for (const QString& codigo : ImpressaoFixa::ContaCorrente()) {
        modelo(codigo.toLatin1().constData(), 0, "");
        QString impressora, ficheiro = QDir(folder()).filePath(codigo + QStringLiteral(".pdf"));
        imprimeCC(carrega(10), QStringLiteral(" IdCC = 4"), 4, QStringLiteral("IdCC"), codigo.toUpper(), impressora, -1, -1,
                                             QString(), ficheiro, 0, 4);
        EXPECT_TRUE(falhaCC().isEmpty()) << codigo.toStdString() << " " << falhaCC().toStdString();
        ASSERT_TRUE(QFile::exists(ficheiro)) << codigo.toStdString();
        guardaPdf(ficheiro);
        const QString t = paginasPdf(ficheiro).join(u'\n');
        // An entry note lists the settled documents by the customer's references, and shows no caption.
        const bool nota = codigo.startsWith(QStringLiteral("arNota"));
        EXPECT_TRUE(t.contains(QStringLiteral("Ana Sousa"))) << codigo.toStdString() << "\n" << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("FT 1/2")), !nota) << codigo.toStdString() << "\n" << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("Via do cliente")), !nota) << codigo.toStdString() << "\n" << t.toStdString();
        EXPECT_EQ(impresso(4), 0) << codigo.toStdString();
        EXPECT_EQ(controlo(), 0) << codigo.toStdString();
    }
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
    // The configurable receipt layout reads the same captions.
    cn().Exec("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo = 'RCA4'", {mapaComVia()});
    const QString t = paginasPdf(pdf(10, 4, QStringLiteral("ReciboVia.pdf"))).join(u'\n');
    EXPECT_TRUE(t.contains(QStringLiteral("Via: Via do cliente"))) << t.toStdString();
}
