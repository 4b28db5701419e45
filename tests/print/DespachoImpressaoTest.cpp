#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "print/ChaveAssinatura.h"
#include "print/ClsImprimir.h"
#include "print/clsImpDos.h"
#include "documents/Cls2004Numeracao.h"
#include "print/ImpressorasDemo.h"
#include "print/SaidaRaw.h"
#include "print/RotinasImpressao.h"
#include "print/SaidaImpressao.h"
#include "print/clsCtrImp.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include "Esperado.h"

#include <QDir>
#include <QTemporaryDir>

TEST(DespachoImpressao, QualifiesTheFirstDocumentAndTypeNames)
{
    struct Caso {
        const char* filtro;
        const char* esperado;
    } casos[] = {
        {"IdDocumento = 7 AND IdTipoDoc = 3", "BaseDoc.IdDocumento = 7 AND BaseTipo.IdTipoDoc = 3"},
        {"iddocumento = 7", "BaseDoc.iddocumento = 7"},
        {"IdDocumento = 7 OR IdDocumento = 8", "BaseDoc.IdDocumento = 7 OR IdDocumento = 8"},
        {"NumDocumento > 3", "NumDocumento > 3"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Brel2004Rotinas::QualificaFiltroDocumento(c.filtro, "BaseDoc", "BaseTipo"), c.esperado) << c.filtro;
}

namespace {

class DespachoImpressaoTest : public kvtest::ImpressaoDbTest {
protected:
    void SetUp() override
    {
        kvtest::ImpressaoDbTest::SetUp();
        if (IsSkipped()) return;
        exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, NViasTipoDoc, SAFTTipoDoc, ModEmiDoc) "
             "VALUES (1, 'FS', 'Fatura simplificada', 1, 3, 19, 'DOS080')");
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade) VALUES (1, 'C001')");
        // Open and unsigned in a series that signs: the owner's doing (no company login stores one).
        execDono("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                 "DataEmiDocumento, TotDoc) VALUES (5, 1, 1, 1, 12, 'FS Nº 12', '2024-03-05', 12.3)");
        kvtest::escreveFicheiro(QDir(folder()).filePath("DOS080.txt"), "PRINTER=talao.prn\r\n");
        tipo_.setAdoNum(&cn());
        ASSERT_TRUE(tipo_.CarregaDocumento(1, QString()));
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        Brel2004Rotinas::setExecutorListagem({});
        imprimir().EntreVias = nullptr;
        kvtest::ImpressaoDbTest::TearDown();
    }
    // Prints and tells the answer as the screens do.
    bool imprime(const QString& modelo, qint16 tipo, int id = 5, bool pagina = false, qint16 inicial = -1, qint16 final = -1)
    {
        QString mail, ficheiro;
        bool pageByPage = pagina;
        return impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo_, QStringLiteral("IdDocumento = %1").arg(id), tipo, "IdDocumento",
                                                                    modelo, {}, false, {}, {}, inicial, final, mail, ficheiro, false, id,
                                                                    Currency(), true, true, -1, pageByPage));
    }
    void movimentos(const QString& ids, const QString& impressora)
    {
        impressao::Mostra(Brel2004Rotinas::ImprimirMovimentosCaixa(ids, 3, "DOSMOVCX", impressora, impressao::PerguntaRepetir));
    }
    Cls2004Numeracao tipo_;
};

} // namespace

// The definition's command after a text job: one that does not start is told beside the end
// of the print, which went out and is marked.
TEST_P(DespachoImpressaoTest, CommandAfterTheJobThatDoesNotStartIsTold)
{
    kvtest::escreveFicheiro(QDir(folder()).filePath("DOS080.txt"), "PRINTER=talao.prn\r\nCMD=entrega-talao --ja\r\n");
    kvtest::escreveFicheiro(QDir(folder()).filePath("DOS080.pcf"), TextoImpressora(QStringLiteral("#C0:DOC «C01:E:8»\r\n")));
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, DesProduto, QuantLinhaDoc) VALUES (5, 1, 0, 'Texto', 0)");
    QString programa;
    SaidaRaw::setArranque([&](const QString& p, const QStringList&) {
        programa = p;
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Comando não encontrado: %1").arg(p));
    });
    const bool impresso = imprime({}, 1);
    SaidaRaw::setArranque({});
    EXPECT_TRUE(impresso);
    EXPECT_EQ(programa, "entrega-talao");
    EXPECT_EQ(kvtest::dialogs().messages(), (QStringList{"Comando não encontrado: entrega-talao", "Fim de Impressão de Documentos Via DOS"}));
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls.front().kind, "error");
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 5").toInt(), 1);
}

// The route a request takes by its model and kind.
TEST_P(DespachoImpressaoTest, RoutesByModelAndKind)
{
    // A model that no print map holds.
    const QString layout = QStringLiteral("MODELO DE Documento NÃO REGISTADO");
    // A text model with kind 1: the text driver; no document matches the filter: not printed.
    EXPECT_FALSE(imprime("DOS080", 1, 99));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Intervalo s/ Documentos para imprimir."});
    // The document's own model through its template: printed and marked.
    kvtest::dialogs().clear();
    kvtest::escreveFicheiro(QDir(folder()).filePath("DOS080.pcf"), TextoImpressora(QStringLiteral("#C0:DOC «C01:E:8»\r\n#R7:fim\r\n")));
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, DesProduto, QuantLinhaDoc) VALUES (5, 1, 0, 'Texto', 0)");
    EXPECT_TRUE(imprime({}, 1));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Fim de Impressão de Documentos Via DOS"});
    EXPECT_EQ(kvtest::legivel(kvtest::leFicheiro(QDir(folder()).filePath("talao.prn"))),
              kvtest::legivel(TextoImpressora(QStringLiteral("DOC FS Nº 12\r\n« DOCUMENTO EM ABERTO »\r\nfim\r\n\x0c").repeated(3))))
        << "the type's three copies";
    EXPECT_EQ(cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 5").toInt(), 1);

    // Any other kind, and LIS without a listing number, go to the report layouts: the map
    // is not there, so nothing is shown.
    for (const char* m : {"DOS080", "LIS", "LIS0", "LISX"}) {
        kvtest::dialogs().clear();
        EXPECT_FALSE(imprime(m, 2)) << m;
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{layout}) << m;
    }
    // A listing model runs that listing with the document's filter.
    long numero = 0;
    QString filtro;
    Brel2004Rotinas::setExecutorListagem([&](long n, const QString& f, const QString&) {
        numero = n;
        filtro = f;
        return platform::Resultado();
    });
    kvtest::dialogs().clear();
    EXPECT_TRUE(imprime("LIS5", 1));
    EXPECT_EQ(numero, 5);
    EXPECT_EQ(filtro, "IdDocumento = 5");
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    // A listing that did not run is not told as printed; its reason is shown.
    Brel2004Rotinas::setExecutorListagem([](long, const QString&, const QString&) {
        return platform::Resultado::recusada(QStringLiteral("Mapa/Listagem Nº 5 não existe no sistema."));
    });
    EXPECT_FALSE(imprime("LIS5", 1));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Mapa/Listagem Nº 5 não existe no sistema."});
}

// Page by page: the last copy first, a confirmation before each further one, never past the
// type's copies.
TEST_P(DespachoImpressaoTest, PageByPageCopies)
{
    // The document has no lines: nothing to lay out, for each copy asked; not printed.
    const QString falha = QStringLiteral("Não existem documentos no intervalo indicado.");
    const QString proxima = QStringLiteral("Prima um [OK] para imprimir a proxima página...");
    imprimir().EntreVias = impressao::EntreVias; // the print windows' pause
    EXPECT_FALSE(imprime("LAYOUT1", 1, 5, true, -1, 5));
    EXPECT_EQ(kvtest::dialogs().messages(), (QStringList{falha, proxima, falha, proxima, falha}));
    kvtest::dialogs().clear();
    EXPECT_TRUE(imprime("LAYOUT1", 1, 5, true, 4, -1));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
}

// Cash movements of a till session: none found, and a print that cannot be sent asked again
// until the operator gives up.
TEST_P(DespachoImpressaoTest, CashMovementsAskToRepeatAFailedPrint)
{
    exec("INSERT INTO Sessao (IdSessao, NSeqSessao) VALUES (3, 1)");
    exec("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdSessao, CreMovConta) VALUES (8, 1, 3, 50)");
    movimentos("9", "DOS080");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Intervalo s/ Movimentos para imprimir."});

    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6); // Yes: once more
    kvtest::dialogs().answer(7); // No: give up
    kvtest::escreveFicheiro(QDir(folder()).filePath("SEMLOCAL.txt"), "PRINTER=/kravelo-sem-pasta/talao.prn\r\n");
    movimentos("", "SEMLOCAL");
    // The box names the printer and the cause between its two lines, as the error log has them.
    const QStringList perguntas = kvtest::dialogs().messages();
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas[0], perguntas[1]);
    EXPECT_TRUE(perguntas[0].startsWith(QStringLiteral("ERRO AO ESCREVER NA IMPRESSORA\rImpressora SEMLOCAL: "))) << perguntas[0].toStdString();
    EXPECT_TRUE(perguntas[0].contains(QStringLiteral("/kravelo-sem-pasta/talao.prn"))) << perguntas[0].toStdString();
    EXPECT_TRUE(perguntas[0].endsWith(QStringLiteral("\rREPETIR A IMPRESSAO"))) << perguntas[0].toStdString();

    // Movement ids are numbers; anything else never reaches the SQL.
    kvtest::dialogs().clear();
    movimentos("8) OR (1=1", "DOS080");
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls.front().description.contains("8) OR (1=1"));
}


// The demo sale point's printers load cleanly and print to folders of numbered jobs in its folder.
TEST(ImpressorasDemo, DefinitionsLoadAndWriteToTheFolder)
{
    QTemporaryDir dir;
    const platform::Resultado escritas = ImpressorasDemo::Escrever(dir.path());
    ASSERT_TRUE(escritas) << escritas.paraRegisto().toStdString();
    kvtest::dialogs().clear();
    for (const char* nome : {"TALAO80", "DOSCOZINHA", "DOSCCREC"}) {
        clsCtrImp imp;
        imp.setPasta(dir.path());
        const CargaImpressora carga = imp.LoadImpressora(nome);
        EXPECT_TRUE(carga && carga.avisos.isEmpty()) << nome;
        EXPECT_TRUE(imp.Printer.startsWith("impressoes/") && SaidaRaw::EPasta(imp.Printer)) << nome;
    }
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    clsCtrImp talao;
    talao.setPasta(dir.path());
    ASSERT_TRUE(talao.LoadImpressora("TALAO80"));
    EXPECT_EQ(talao.Corte, QByteArray("\x1d\x56\x42\x00", 4));
    EXPECT_EQ(talao.Gaveta, QByteArray("\x1b\x70\x00\x19\xfa", 5));
}

// The text driver's query and record: order by number text, the number split, the signature
// characters (a signature shorter than 31 characters gives those it has; a blank one is not
// signed), the certificate text of a copied paper document, the transport-document and
// internal-document phrases.
TEST_P(DespachoImpressaoTest, DocumentRecordOfTheTextDriver)
{
    config::empresa().setCertificadoMapa(QStringLiteral("Processado por programa certificado no.0000/AT"));
    config::configBase().setDtCertificacao(QDate(2020, 1, 1));
    const QString sig = QString(40, u'z').replace(0, 1, "A").replace(10, 1, "B").replace(20, 1, "C").replace(30, 1, "D");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, SAFTTipoDoc) VALUES (2, 'GR', 'Guia', 1, 12)");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, SAFTTipoDoc) VALUES (3, 'OR', 'Orçamento', 1, 15)");
    auto doc = [&](int id, int tipo, int num, const QString& txt, const QString& assinatura) {
        exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                            "DataEmiDocumento, SAFT_Assinatura, TotDoc) VALUES (%1, %2, 1, 1, %3, '%4', '2024-03-05', '%5', 10)")
                 .arg(id).arg(tipo).arg(num).arg(txt, assinatura));
    };
    // Signed as they would have been: in the order of their numbers.
    doc(11, 1, 10, "FS Nº 0010", sig.left(30));
    doc(10, 1, 12, "FS Nº 0012", sig);
    doc(12, 1, 1234567, "FT A/15", sig);
    exec("INSERT INTO DocumentoSAFT (IdDoc, TpTab, TpDoc, SiglaDoc, SerieDoc, NumDoc) VALUES (12, 0, 1, 'FT', 'A', 15)");
    doc(13, 2, 3, "GR Nº 3", sig);
    doc(14, 3, 4, "OR Nº 4", sig);
    doc(9, 1, 9, "FS Nº 0009", QStringLiteral("   "));

    const db::Recordset r = cn().Query(Brel2004Rotinas::ConsultaDocumentosDOS(tipo_, "IdDocumento >= 10 AND IdTipoDoc = 1", cn().engine()));
    QStringList ordem;
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) ordem << l.Text("TxtNumDocumento");
    EXPECT_EQ(ordem, (QStringList{"FS Nº 0010", "FS Nº 0012", "FT A/15"}));

    auto registo = [&](Cls2004Numeracao& t, int id) {
        clsImpDos p;
        const db::Recordset l = cn().Query(Brel2004Rotinas::ConsultaDocumentosDOS(t, QStringLiteral("IdDocumento = %1").arg(id), cn().engine()));
        EXPECT_FALSE(l.Eof()) << id;
        if (!l.Eof()) Brel2004Rotinas::PreencheDocumentoDOS(p, t, l, cn());
        return p;
    };
    clsImpDos a = registo(tipo_, 10);
    EXPECT_EQ(a.TxtDoc, "FS ");
    EXPECT_EQ(a.NumeroDoc, "0012");
    EXPECT_EQ(a.Numero, "000012");
    EXPECT_EQ(a.SAFT_Chave, "ABCD");
    EXPECT_EQ(a.SAFT_Certificado, "ABCD-Processado por programa certificado no.0000/AT");
    EXPECT_EQ(a.IDEntidade, "C001");
    EXPECT_EQ(a.TotalDoc, Currency(10));
    clsImpDos b = registo(tipo_, 11);
    EXPECT_EQ(b.SAFT_Chave, "ABC");
    EXPECT_EQ(b.SAFT_Certificado, "ABC-Processado por programa certificado no.0000/AT");
    clsImpDos branco = registo(tipo_, 9);
    EXPECT_TRUE(branco.SAFT_Chave.isEmpty());
    EXPECT_TRUE(branco.SAFT_Certificado.isEmpty());
    clsImpDos c = registo(tipo_, 12);
    EXPECT_EQ(c.TxtDoc, "FT A/15");
    EXPECT_EQ(c.NumeroDoc, "1234567");
    EXPECT_EQ(c.Numero, "1234567");
    EXPECT_EQ(c.SAFT_Certificado, "Copia do documento original-FTM A/15");

    Cls2004Numeracao guia, interno;
    guia.setAdoNum(&cn());
    interno.setAdoNum(&cn());
    ASSERT_TRUE(guia.CarregaDocumento(2, QString()));
    ASSERT_TRUE(interno.CarregaDocumento(3, QString()));
    clsImpDos g = registo(guia, 13);
    EXPECT_TRUE(g.DocGuia);
    EXPECT_TRUE(g.DocExterno);
    EXPECT_EQ(g.SAFT_Certificado, QStringLiteral("ABCD-Processado por programa certificado no.0000/AT - Este documento não serve de factura"));
    clsImpDos o = registo(interno, 14);
    EXPECT_TRUE(o.DocInterno);
    EXPECT_EQ(o.SAFT_Certificado, "Documento para uso interno - Processado por programa certificado no.0000/AT");
}

// The signature's characters as the queries give them and as the layouts take them agree at
// every length: none for a missing or blank signature, those it has for a short one (nothing
// read past its end), the four for a whole one.
TEST_P(DespachoImpressaoTest, SignatureCharactersAgreeInSqlAndInTheLayouts)
{
    const QString longa = QString(40, u'z').replace(0, 1, "A").replace(10, 1, "B").replace(20, 1, "C").replace(30, 1, "D");
    const struct {
        QVariant assinatura;
        QString chave;
    } casos[] = {{QVariant(), {}}, {QStringLiteral(""), {}}, {QStringLiteral("   "), {}}, {QStringLiteral("A"), QStringLiteral("A")},
                 {longa.left(13), QStringLiteral("AB")}, {longa.left(30), QStringLiteral("ABC")}, {longa, QStringLiteral("ABCD")}};
    const QString sql = QStringLiteral("SELECT %1 FROM Documento D WHERE D.IdDocumento = ?").arg(impressao::sqlChaveAssinatura(cn().engine(), QStringLiteral("D")));
    int id = 50;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.assinatura.toString().toStdString());
        // Signed rows as a restore brings them: the owner's (the server judges a till's).
        ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, SAFT_Assinatura) VALUES (?, 1, ?, ?)"),
                                   {++id, id, c.assinatura}),
                  1)
            << cnDono().lastError().toStdString();
        EXPECT_EQ(impressao::chaveAssinatura(c.assinatura.toString()), c.chave);
        EXPECT_EQ(cn().Scalar(sql, {id}).toString(), c.chave);
    }
}

KV_ON_BOTH_ENGINES(DespachoImpressaoTest);

// Signing a PDF for e-mail: counted signed, and sent as the signed file, only when the signer
// ran and its file is there; with no signer, or a signer that wrote nothing, the caller is
// given what to tell the user (the document goes unsigned) and the file stays the one printed.
TEST(AssinaturaPdf, SignedOnlyWhenTheSignedFileIsThere)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("FT 1.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    using Assinatura = std::variant<QString, impressao::Aviso>;
    struct Caso {
        const char* nome;
        std::function<Assinatura(const QString&)> assinador; // null: no signer
        bool assinado;
        impressao::Aviso::Caixa caixa; // of the one notice, when not signed
        const char* aviso;
    } casos[] = {
        {"no signer", nullptr, false, impressao::Aviso::Caixa::Informacao, "não está configurada"},
        // The signer's own box goes to the screen as it is, with its number and words.
        {"signer failed", [](const QString&) -> Assinatura { return impressao::Aviso::erro("EXECUÇÃO DE PROGRAMA EXTERNO: falhou", "sem certificado", 2); },
         false, impressao::Aviso::Caixa::Erro, "EXECUÇÃO DE PROGRAMA EXTERNO: falhou"},
        {"signer wrote nothing", [&](const QString&) -> Assinatura { return pasta.filePath(QStringLiteral("nada.pdf")); }, false,
         impressao::Aviso::Caixa::Informacao, "não foi assinado"},
        {"signed", [&](const QString& o) -> Assinatura {
             const QString a = pasta.filePath(QStringLiteral("FT 1_Assinado.pdf"));
             return QFile::copy(o, a) ? Assinatura(a) : Assinatura(impressao::Aviso::erro("copy", {}));
         }, true, impressao::Aviso::Caixa::Informacao, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        kvtest::dialogs().clear();
        if (c.assinador)
            ClsImprimir::AssinadorPdf() = [&](const QString& o, int tab, long id) {
                EXPECT_EQ(tab, 1);
                EXPECT_EQ(id, 42);
                return c.assinador(o);
            };
        else ClsImprimir::AssinadorPdf() = nullptr;
        QString ficheiro = pdf;
        const impressao::Relato r = ClsImprimir::AssinaFicheiro(ficheiro, 1, 42, QStringLiteral("Título"));
        EXPECT_EQ(r.ok(), c.assinado);
        EXPECT_EQ(ficheiro, c.assinado ? pasta.filePath(QStringLiteral("FT 1_Assinado.pdf")) : pdf);
        if (c.aviso) {
            ASSERT_EQ(r.avisos.size(), 1);
            const impressao::Aviso& a = r.avisos[0];
            EXPECT_EQ(a.caixa, c.caixa);
            EXPECT_TRUE(a.texto.contains(QString::fromUtf8(c.aviso))) << a.texto.toStdString();
            if (c.caixa == impressao::Aviso::Caixa::Informacao) EXPECT_EQ(a.titulo, "Título");
            else EXPECT_EQ(a.numero, 2);
        } else EXPECT_TRUE(r.avisos.isEmpty());
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    ClsImprimir::AssinadorPdf() = nullptr;
}
