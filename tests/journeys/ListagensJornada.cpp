// The demo's listings as a supervisor uses them after a day's sales, from the options menu
// only: the grid listing of the day's documents run from "Consultas" -> "Listagens" (its rows
// read back from the grid), its definition exported to a file, changed there (its name and a
// column) and imported back, and the changed listing run again; the sales listing of "Mapas"
// exported; after a credit note, every kind of listing shown, exported, run and e-mailed; and a
// grid listing given an editable column on the documents refusing to change a signed one.
// KRAVELO_TEST_KEEP=<folder> keeps the definition, PDFs and mail attachment in
// <folder>/listagens-<engine>/ and <folder>/listagens-dia-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"
#include "journeys/VendasGuardadas.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <QThread>

namespace {
using jornada::Jornada;
using jornada::Linha;

class ListagensJornada : public testing::TestWithParam<jornada::Motor> {};

bool contem(const QList<QStringList>& t, const QString& texto)
{
    for (const QStringList& l : t)
        for (const QString& c : l)
            if (c.trimmed() == texto) return true;
    return false;
}

QString mostra(const QList<QStringList>& t)
{
    QStringList r;
    for (const QStringList& l : t) r << l.join(QStringLiteral(" | "));
    return r.join(u'\n');
}

// Closes a message on top with its key.
void fechaMensagem(Jornada& j, const QString& texto)
{
    j.espera(texto, 30000);
    for (const char* t : {"OK", "Fechar", "Aceitar"})
        if (j.teclas().contains(QString::fromUtf8(t))) {
            j.toca(QString::fromUtf8(t));
            return;
        }
    j.tecla(Qt::Key_Return);
}

// The day's documents listing's definition exported to a file, changed there as a text editor
// would (each pair: what, by what) and imported back over it; the file as exported.
QString mudaDefinicao(Jornada& j, const QString& ficheiro, const QList<std::pair<QString, QString>>& mudancas)
{
    j.tocaCelula(QStringLiteral("Documentos do dia"));
    j.toca(QStringLiteral("Exportar definição"));
    j.respondeFicheiro(ficheiro);
    fechaMensagem(j, QStringLiteral("Definição da listagem 5110 exportada para ") + ficheiro);
    const QString exportado = QString::fromUtf8(j.ficheiro(ficheiro));
    QString mudado = exportado;
    for (const auto& [de, para] : mudancas) mudado.replace(de, para);
    QFile f(ficheiro);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(mudado.toUtf8());
    f.close();
    j.toca(QStringLiteral("Importar definição"));
    j.respondeFicheiro(ficheiro);
    j.espera(QStringLiteral("Substituir a listagem 5110 (Documentos do dia) pela do ficheiro?"), 30000);
    j.toca(QStringLiteral("Sim"));
    fechaMensagem(j, QStringLiteral("Listagem 5110 gravada."));
    return exportado;
}

// The grid listing opened from the list and run on its parameter (the session's day); its rows.
QList<QStringList> correGrelha(Jornada& j, const QString& nome, const QString& esperado)
{
    j.esperaJanela(QStringLiteral("Listagens"));
    j.tocaCelula(nome);
    j.toca(QStringLiteral("Abrir"));
    j.esperaJanela(QStringLiteral("frm06VerListagem"), 60000);
    j.assenta();
    j.tecla(Qt::Key_F12);
    QList<QStringList> linhas;
    try {
        j.esperaQue([&] { return true; }, QStringLiteral("the viewer"));
        for (int i = 0; i < 100 && !contem(linhas, esperado); ++i) {
            j.pausa(200);
            linhas = j.tabela();
        }
    } catch (const jornada::Falha&) {
    }
    j.fechaJanela();
    j.esperaJanela(QStringLiteral("Listagens"), 30000);
    return linhas;
}

// The preview's "Exportar" menu, its n-th entry (from 1), the save dialog answered; waits for the file.
void exporta(Jornada& j, int entrada, const QString& caminho)
{
    j.toca(QStringLiteral("Exportar"));
    j.assenta();
    for (int i = 0; i < entrada; ++i) j.tecla(Qt::Key_Down);
    j.tecla(Qt::Key_Return);
    j.respondeFicheiro(caminho);
    for (int i = 0; i < 100 && j.ficheiro(caminho).isEmpty(); ++i) j.pausa(200);
    j.assenta();
}

// The text of a PDF, by pdftotext.
QString textoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The names in a gzipped tar file, by Python's tarfile.
QStringList nomesTar(const QString& tgz)
{
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import sys, tarfile\n"
                                                                            "print('\\n'.join(tarfile.open(sys.argv[1]).getnames()))\n"),
                                         tgz});
    return py.waitForFinished(30000) ? QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

} // namespace

TEST_P(ListagensJornada, GrelhaDoDiaEDefinicaoAlteradaPeloFicheiro)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString ficheiro = QDir(j.pasta()).filePath(QStringLiteral("Listagem5110.txt"));
    QList<QStringList> antes, depois;
    QString exportado;
    QStringList documentos;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        jornada::cafePeloTotal(j);
        for (const Linha& d : j.linhas(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS " ORDER BY IdDocumento")))
            documentos << d.texto(QStringLiteral("TxtNumDocumento")).trimmed();

        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        antes = correGrelha(j, QStringLiteral("Documentos do dia"), documentos.value(1));
        j.foto(QStringLiteral("listagens-") + jornada::nomeMotor(j.motor()));

        // Its definition to a file, changed there as a text editor would, and read back.
        exportado = mudaDefinicao(j, ficheiro,
                                  {{QStringLiteral("Descricao=Documentos do dia\n"), QStringLiteral("Descricao=Documentos emitidos no dia\n")},
                                   {QStringLiteral("D.NomeCliente AS Cliente"), QStringLiteral("D.NomeCliente AS Cliente, D.DataEmiDocumento AS Emitido")}});
        depois = correGrelha(j, QStringLiteral("Documentos emitidos no dia"), documentos.value(1));
        // The session's sales text listing printed on the ticket printer.
        j.tocaCelula(QStringLiteral("Vendas da sessão por tipo (texto)"));
        j.toca(QStringLiteral("Abrir"));
        j.esperaJanela(QStringLiteral("frm2004ImpDOS"), 60000);
        j.toca(QStringLiteral("Imprimir"));
        for (int i = 0; i < 100 && !j.trabalhos(QStringLiteral("impressoes/talao")).contains(documentos.value(1).toLatin1()); ++i) j.pausa(200);
        j.fechaJanela();
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));

        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("listagens-") + jornada::nomeMotor(GetParam())), QStringLiteral("Listagem5110.txt"),
                    exportado.toUtf8());
    ASSERT_EQ(documentos.size(), 2);
    // The day's two sales, each on its row, before and after the change.
    for (const QString& d : documentos) {
        EXPECT_TRUE(contem(antes, d)) << d.toStdString() << "\n" << mostra(antes).toStdString();
        EXPECT_TRUE(contem(depois, d)) << d.toStdString() << "\n" << mostra(depois).toStdString();
    }
    EXPECT_TRUE(exportado.startsWith(QStringLiteral("KRAVELO-DEFINICAO-LISTAGEM 1\n"))) << exportado.left(200).toStdString();
    // The added column is in the changed listing's rows; the stored row carries the new name.
    ASSERT_FALSE(depois.isEmpty());
    EXPECT_GT(depois.first().size(), antes.value(0).size()) << mostra(depois).toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT DescListagem FROM Listagens WHERE NumListagem = 5110")).toString(), QStringLiteral("Documentos emitidos no dia"));
    // The text listing's ticket: its title and each sale of the session.
    const QByteArray t = j.trabalhos(QStringLiteral("impressoes/talao"));
    EXPECT_TRUE(t.contains("VENDAS DA SESS")) << t.toStdString();
    for (const QString& d : documentos) EXPECT_TRUE(t.contains(d.toLatin1())) << d.toStdString();
}

// A hostile supervisor's grid listing: the day's documents with the issue date made an
// editable column (its definition changed in a text editor and imported). Changing a signed
// sale's date on the grid is refused with the document named; the row stays as signed.
TEST_P(ListagensJornada, ColunaEditavelNaoMudaDocumentoAssinado)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString ficheiro = QDir(j.pasta()).filePath(QStringLiteral("Listagem5110.txt"));
    QString data, numero, assinatura, mensagem;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        const Linha d = j.linhas(QStringLiteral("SELECT DataEmiDocumento, SAFT_TxtNo, SAFT_Assinatura FROM " JORNADA_VENDAS " ORDER BY IdDocumento")).value(0);
        data = d.texto(QStringLiteral("DataEmiDocumento")).trimmed();
        numero = d.texto(QStringLiteral("SAFT_TxtNo")).trimmed();
        assinatura = d.texto(QStringLiteral("SAFT_Assinatura")).trimmed();
        mensagem = QStringLiteral("Documento %1 assinado: não pode ser alterado nem apagado.").arg(numero);

        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        j.esperaJanela(QStringLiteral("Listagens"));
        mudaDefinicao(j, ficheiro,
                      {{QStringLiteral("D.NomeCliente AS Cliente"),
                        QStringLiteral("D.IdDocumento, D.NomeCliente AS Cliente, D.DataEmiDocumento AS EDT_TX_DataEmiDocumento")}});

        j.tocaCelula(QStringLiteral("Documentos do dia"));
        j.toca(QStringLiteral("Abrir"));
        j.esperaJanela(QStringLiteral("frm06VerListagem"), 60000);
        j.assenta();
        j.tecla(Qt::Key_F12);
        for (int i = 0; i < 300 && !contem(j.tabela(), data); ++i) j.pausa(200);
        // The date's cell, its editor, another date.
        j.tocaCelula(data);
        j.tecla(Qt::Key_F2);
        j.assenta();
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("2020-01-01"));
        j.tecla(Qt::Key_Return);
        fechaMensagem(j, mensagem);
        j.fechaJanela();
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_FALSE(numero.isEmpty());
    const Linha d = j.linhas(QStringLiteral("SELECT DataEmiDocumento, SAFT_Assinatura FROM " JORNADA_VENDAS " ORDER BY IdDocumento")).value(0);
    EXPECT_EQ(d.texto(QStringLiteral("DataEmiDocumento")).trimmed(), data);
    EXPECT_EQ(d.texto(QStringLiteral("SAFT_Assinatura")).trimmed(), assinatura);
}

// A hostile supervisor's script: the day's documents listing given a command that never ends
// (its definition changed in a text editor and imported; no reading of its text can tell).
// Run from the listing screen on a connection of its own, it is stopped (Escape, or its limit)
// and says so; the supervisor then sells, and the sale is numbered next and its signature
// verifies over the one before.
TEST_P(ListagensJornada, ScriptSemFimParadoEDepoisVenda)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString ficheiro = QDir(j.pasta()).filePath(QStringLiteral("Listagem5110.txt"));
    QString dito;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);

        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        j.esperaJanela(QStringLiteral("Listagens"));
        mudaDefinicao(j, ficheiro,
                      {{QStringLiteral("SELECT T.CodTipoDoc AS Tipo"),
                        QStringLiteral("#[SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c) AS s]#"
                                       "SELECT T.CodTipoDoc AS Tipo")}});
        j.tocaCelula(QStringLiteral("Documentos do dia"));
        j.toca(QStringLiteral("Abrir"));
        j.esperaJanela(QStringLiteral("frm06VerListagem"), 60000);
        j.assenta();
        j.tecla(Qt::Key_F12);
        // The endless command under way before the operator stops it: its bar past the step
        // the command starts at (stopped before it, the script ends with nothing to say).
        j.esperaQue([&j] { return j.barra() >= 1; }, QStringLiteral("the script's progress bar at its command"), 60000);
        j.tecla(Qt::Key_Escape);
        // Stopped by the operator, or by its limit: told, the message closed with its key.
        for (int i = 0; i < 600 && dito.isEmpty(); ++i) {
            dito = j.procuraTexto({QStringLiteral("Comando interrompido")});
            if (dito.isEmpty()) j.pausa(200);
        }
        j.foto(QStringLiteral("script-parado-") + jornada::nomeMotor(j.motor()));
        bool fechou = false;
        for (const char* t : {"OK", "Fechar", "Aceitar"})
            if (!fechou && j.teclas().contains(QString::fromUtf8(t))) {
                j.toca(QString::fromUtf8(t));
                fechou = true;
            }
        if (!fechou) j.tecla(Qt::Key_Return);
        j.assenta();
        j.fechaJanela();
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        jornada::cafePeloTotal(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_FALSE(dito.isEmpty());
    // Both sales, numbered 1 and 2, each signature verifying over the one before.
    EXPECT_EQ(jornada::verificaSeries(j), 2);
}

// The report listing of sales by day from the "Mapas" rows after two sales: previewed, then
// exported to PDF through its save dialog, the PDF's text read back.
TEST_P(ListagensJornada, VendasPorDiaExportadasParaPdf)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString pdf = QDir(j.pasta()).filePath(QStringLiteral("VendasDia.pdf")), xlsx = QDir(j.pasta()).filePath(QStringLiteral("VendasDia.xlsx"));
    bool emailVisto = false;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        jornada::cafePeloTotal(j);
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Mapas"));
        j.toca(QStringLiteral("Vendas por dia com IVA por taxa"));
        j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
        emailVisto = j.ve(QStringLiteral("Email"));
        j.toca(QStringLiteral("Visualizar"));
        j.assenta();
        exporta(j, 1, pdf);
        // Its second entry: the spreadsheet.
        exporta(j, 2, xlsx);
        j.fechaJanela();
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(emailVisto) << "the sales listing's e-mail block shows its Email key";
    const QByteArray bytes = j.ficheiro(pdf);
    ASSERT_TRUE(bytes.startsWith("%PDF")) << "no PDF written";
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("listagens-") + jornada::nomeMotor(GetParam())), QStringLiteral("VendasDia.pdf"), bytes);
    const QString texto = textoPdf(pdf);
    // Two coffees of 0,80 at 13 %: the day's total and the grand total.
    EXPECT_TRUE(texto.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total do dia"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1,60"))) << texto.toStdString();

    // The spreadsheet's cells: the title and the day's total.
    ASSERT_TRUE(j.ficheiro(xlsx).startsWith("PK")) << "no spreadsheet written";
    const QString folha = jornada::celulasXlsx(xlsx);
    EXPECT_TRUE(folha.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << folha.toStdString();
    EXPECT_TRUE(folha.split(u'\n').contains(QStringLiteral("1.6"))) << folha.toStdString();
}

// A listing printed on the demo: the listing's printer list offers the demo's page printer
// ("A4", its definition's PDF folder), and "Imprimir" sends the listing there.
TEST_P(ListagensJornada, VendasPorProdutoImpressasNaImpressoraDePaginas)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QStringList listas;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Mapas"));
        j.toca(QStringLiteral("Vendas por produto e família"));
        j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
        j.escolheOpcao(QStringLiteral("A4"));
        j.assenta();
        listas = j.listas();
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/a4"), QStringLiteral("*.pdf")).isEmpty(); },
                    QStringLiteral("the listing's PDF on the page printer"), 60000);
        j.fechaJanela();
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_TRUE(listas.contains(QStringLiteral("A4"))) << listas.join(u'|').toStdString();
    const QStringList pdfs = j.ficheiros(QStringLiteral("impressoes/a4"), QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs.size(), 1) << pdfs.join(u' ').toStdString();
    const QString texto = textoPdf(QDir(j.pasta()).filePath(QStringLiteral("impressoes/a4/") + pdfs.first()));
    EXPECT_TRUE(texto.contains(QStringLiteral("Vendas por produto e família"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Café"))) << texto.toStdString();
}

// After two sales and a credit note of the first, every kind of the demo's listings from the
// menu: the report listing of sales by day from "Mapas" previewed, exported to PDF and to a
// spreadsheet and e-mailed through the company's mail server (set on its settings screen) to
// a loopback SMTP server; from "Consultas" -> "Listagens" the grid listing of the day's
// documents run, its rows read from the grid, its report pane exported to PDF and to a
// spreadsheet; the command listing run (it packs the printed jobs into a file of the
// station's folder); the session's text listing printed on the ticket printer.
TEST_P(ListagensJornada, DiaComNotaDeCreditoEmCadaListagem)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    jornada::Servidor smtp;
    ASSERT_TRUE(smtp.inicia(QStringLiteral("servidor_smtp.py"), {QStringLiteral("loja@cafe.pt"), QStringLiteral("s3gredo")}));
    const QDir pasta(j.pasta());
    const QString pdfMapa = pasta.filePath(QStringLiteral("VendasDia.pdf")), xlsxMapa = pasta.filePath(QStringLiteral("VendasDia.xlsx"));
    const QString pdfGrelha = pasta.filePath(QStringLiteral("Documentos.pdf")), xlsxGrelha = pasta.filePath(QStringLiteral("Documentos.xlsx"));
    QList<Linha> documentos;
    QList<QStringList> grelha;
    QString destino;
    QStringList teclasRelatorioGrelha, arquivos;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        jornada::cafePeloTotal(j);
        jornada::notaDeCredito(j, j.valor(QStringLiteral("SELECT MIN(NumDocumento) FROM " JORNADA_VENDAS)).toInt());
        documentos = j.linhas(QStringLiteral("SELECT D.TxtNumDocumento, T.CodTipoDoc FROM Documento D INNER JOIN TipoDocumento T "
                                             "ON D.IdTipoDoc = T.IdTipoDoc WHERE T.CodTipoDoc <> 'ENC' ORDER BY D.IdDocumento"));
        jornada::servidorCorreio(j, smtp.porta(), QStringLiteral("Café Central"), QStringLiteral("loja@cafe.pt"), QStringLiteral("s3gredo"));

        // The report listing from "Mapas": previewed, exported, e-mailed.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Mapas"));
        j.toca(QStringLiteral("Vendas por dia com IVA por taxa"));
        j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
        j.toca(QStringLiteral("Visualizar"));
        j.assenta();
        exporta(j, 1, pdfMapa);
        exporta(j, 2, xlsxMapa);
        j.toca(QStringLiteral("Email"));
        j.espera(QStringLiteral("Enviar email"));
        // The recipient typed in the box above the copy, blind copy and subject (the
        // supervisor of the demo has no address of his own).
        const int assunto = int(j.campos().indexOf(QStringLiteral("Vendas por dia com IVA por taxa")));
        if (assunto < 3) throw jornada::Falha("no subject box: " + j.campos().join(u'|').toStdString());
        j.tocaCampo(assunto - 3);
        j.escreve(QStringLiteral("gerente@cafe.pt"));
        j.assenta();
        destino = j.campos().value(assunto - 3);
        j.foto(QStringLiteral("listagens-email-") + jornada::nomeMotor(j.motor()));
        j.toca(QStringLiteral("Enviar email"));
        j.assenta();
        if (j.ve(QStringLiteral("Sim"))) j.toca(QStringLiteral("Sim"));
        smtp.json(QStringLiteral("m1.json"), 60000);
        j.assenta();
        j.fechaJanela();
        j.esperaFim(QStringLiteral("frm2004ListaPreview"), 30000);

        // The grid listing from the launcher: its rows, then its report pane exported.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        j.esperaJanela(QStringLiteral("Listagens"));
        j.tocaCelula(QStringLiteral("Documentos do dia"));
        j.toca(QStringLiteral("Abrir"));
        j.esperaJanela(QStringLiteral("frm06VerListagem"), 60000);
        j.assenta();
        j.tecla(Qt::Key_F12);
        const QString nc = documentos.value(2).texto(QStringLiteral("TxtNumDocumento")).trimmed();
        for (int i = 0; i < 100 && !contem(grelha, nc); ++i) {
            j.pausa(200);
            grelha = j.tabela();
        }
        j.toca(QStringLiteral("Pré-Visualizar"));
        j.assenta();
        teclasRelatorioGrelha = j.teclas();
        jornada::exportaPeloEcra(j, 3, pdfGrelha);
        jornada::exportaPeloEcra(j, 1, xlsxGrelha);
        j.fechaJanela();
        j.esperaJanela(QStringLiteral("Listagens"), 30000);

        // The command listing: its program run in the station's folder.
        j.tocaCelula(QStringLiteral("Arquivo das impressões do dia"));
        j.toca(QStringLiteral("Abrir"));
        for (int i = 0; i < 100 && j.ficheiros(QStringLiteral("."), QStringLiteral("impressoes-*.tar.gz")).isEmpty(); ++i) j.pausa(200);
        j.assenta(); // the packing ends
        arquivos = j.ficheiros(QStringLiteral("."), QStringLiteral("impressoes-*.tar.gz"));
        j.esperaJanela(QStringLiteral("Listagens"), 30000);

        // The session's text listing printed on the ticket printer.
        j.tocaCelula(QStringLiteral("Vendas da sessão por tipo (texto)"));
        j.toca(QStringLiteral("Abrir"));
        j.esperaJanela(QStringLiteral("frm2004ImpDOS"), 60000);
        j.toca(QStringLiteral("Imprimir"));
        for (int i = 0; i < 100 && !j.trabalhos(QStringLiteral("impressoes/talao")).contains(nc.toLatin1()); ++i) j.pausa(200);
        j.fechaJanela();
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("listagens-dia-") + jornada::nomeMotor(GetParam()));
    ASSERT_EQ(documentos.size(), 3);
    QStringList numeros;
    for (const Linha& d : documentos) numeros << d.texto(QStringLiteral("TxtNumDocumento")).trimmed();
    EXPECT_EQ(documentos[2].texto(QStringLiteral("CodTipoDoc")).trimmed(), QStringLiteral("NC"));

    // The report listing: two coffees of 0,80 less the credited one, in its PDF, its
    // spreadsheet and the PDF the mail carried.
    const QString mapa = textoPdf(pdfMapa);
    jornada::guarda(guardar, QStringLiteral("VendasDia.pdf"), j.ficheiro(pdfMapa));
    for (const char* t : {"Vendas por dia com IVA por taxa", "Total do dia", "0,80"})
        EXPECT_TRUE(mapa.contains(QString::fromUtf8(t))) << t << "\n" << mapa.toStdString();
    EXPECT_FALSE(mapa.contains(QStringLiteral("1,60"))) << "the credit note is taken off\n" << mapa.toStdString();
    const QString folhaMapa = jornada::celulasXlsx(xlsxMapa);
    EXPECT_TRUE(folhaMapa.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << folhaMapa.toStdString();
    EXPECT_TRUE(folhaMapa.split(u'\n').contains(QStringLiteral("0.8"))) << folhaMapa.toStdString();
    const QJsonObject m = smtp.json(QStringLiteral("m1.json"));
    ASSERT_FALSE(m.isEmpty()) << "no mail arrived\n" << j.registo().right(3000).toStdString();
    EXPECT_EQ(destino, QStringLiteral("gerente@cafe.pt"));
    EXPECT_EQ(m[QStringLiteral("rcpt")].toArray().at(0).toString(), destino);
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Vendas por dia com IVA por taxa"));
    EXPECT_TRUE(m[QStringLiteral("auth")].toBool());
    const QJsonArray anexos = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0][QStringLiteral("name")].toString(), QStringLiteral("VendasDia.pdf"));
    const QString anexo = pasta.filePath(QStringLiteral("anexo.pdf"));
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64(anexos[0][QStringLiteral("data")].toString().toLatin1()));
    }
    jornada::guarda(guardar, QStringLiteral("anexo.pdf"), j.ficheiro(anexo));
    const QString textoAnexo = textoPdf(anexo);
    EXPECT_TRUE(textoAnexo.contains(QStringLiteral("Total do dia")) && textoAnexo.contains(QStringLiteral("0,80"))) << textoAnexo.toStdString();

    // The grid listing: each document of the day on its row, the credit note's total taken
    // off; the same rows in its report's PDF and spreadsheet.
    for (const QString& n : numeros) EXPECT_TRUE(contem(grelha, n)) << n.toStdString() << "\n" << mostra(grelha).toStdString();
    for (const QStringList& l : grelha)
        if (l.contains(numeros[2])) {
            EXPECT_TRUE(l.join(u'|').contains(QStringLiteral("-0"))) << l.join(u'|').toStdString();
        }
    EXPECT_TRUE(teclasRelatorioGrelha.contains(QStringLiteral("Exportar"))) << teclasRelatorioGrelha.join(u'|').toStdString();
    EXPECT_FALSE(teclasRelatorioGrelha.contains(QStringLiteral("Email")) || teclasRelatorioGrelha.contains(QStringLiteral("Teclado")))
        << teclasRelatorioGrelha.join(u'|').toStdString();
    const QString textoGrelha = textoPdf(pdfGrelha), folhaGrelha = jornada::celulasXlsx(xlsxGrelha);
    jornada::guarda(guardar, QStringLiteral("Documentos.pdf"), j.ficheiro(pdfGrelha));
    for (const QString& n : numeros) {
        EXPECT_TRUE(textoGrelha.contains(n)) << n.toStdString() << "\n" << textoGrelha.toStdString();
        EXPECT_TRUE(folhaGrelha.contains(n)) << n.toStdString() << "\n" << folhaGrelha.toStdString();
    }

    // The command listing's run: the printed jobs packed, named by the session's day.
    ASSERT_EQ(arquivos.size(), 1) << j.registo().right(2000).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^impressoes-\\d{4}-\\d{2}-\\d{2}\\.tar\\.gz$")).match(arquivos[0]).hasMatch()) << arquivos[0].toStdString();
    const QStringList nomes = nomesTar(pasta.filePath(arquivos[0]));
    EXPECT_TRUE(nomes.contains(QStringLiteral("impressoes/talao"))) << nomes.join(u' ').toStdString();

    // The text listing's ticket: its title and the session's documents.
    const QByteArray t = j.trabalhos(QStringLiteral("impressoes/talao"));
    EXPECT_TRUE(t.contains("VENDAS DA SESS")) << t.toStdString();
    for (const QString& n : numeros) EXPECT_TRUE(t.contains(n.toLatin1())) << n.toStdString() << "\n" << t.toStdString();
}

// Each report listing of "Mapas" after two sales and the credit note of the first: opened
// from the menu, previewed and exported to PDF, the day's facts read back from each.
TEST_P(ListagensJornada, CadaMapaComOsDadosDoDia)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QStringList mapas{QStringLiteral("Vendas por dia com IVA por taxa"), QStringLiteral("Vendas por produto e família"),
                            QStringLiteral("Vendas por operador"), QStringLiteral("Contas correntes de clientes"), QStringLiteral("Stock por armazém")};
    QStringList textos;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        jornada::cafePeloTotal(j);
        jornada::notaDeCredito(j, j.valor(QStringLiteral("SELECT MIN(NumDocumento) FROM " JORNADA_VENDAS)).toInt());
        for (int i = 0; i < mapas.size(); ++i) {
            const QString pdf = QDir(j.pasta()).filePath(QStringLiteral("mapa%1.pdf").arg(i));
            j.espera(QStringLiteral("Fechar Menu"));
            j.toca(QStringLiteral("Mapas"));
            j.toca(mapas[i]);
            j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
            j.toca(QStringLiteral("Visualizar"));
            j.assenta();
            exporta(j, 1, pdf);
            textos << textoPdf(pdf);
            j.fechaJanela();
            j.esperaFim(QStringLiteral("frm2004ListaPreview"), 30000);
        }
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    ASSERT_EQ(textos.size(), mapas.size());
    for (int i = 0; i < mapas.size(); ++i) EXPECT_TRUE(textos[i].contains(mapas[i])) << textos[i].toStdString();
    // One coffee of the two left after the credit note: by day, by product, by operator (three documents).
    EXPECT_TRUE(textos[0].contains(QStringLiteral("0,80")) && !textos[0].contains(QStringLiteral("1,60"))) << textos[0].toStdString();
    EXPECT_TRUE(textos[1].contains(QStringLiteral("Café expresso"))) << textos[1].toStdString();
    EXPECT_TRUE(textos[2].contains(QStringLiteral("SUPER")) && textos[2].contains(QStringLiteral("0,80"))) << textos[2].toStdString();
    // The final consumer's account and the coffee's stock.
    EXPECT_TRUE(textos[3].contains(QStringLiteral("Consumidor final"))) << textos[3].toStdString();
    EXPECT_TRUE(textos[4].contains(QStringLiteral("Café expresso"))) << textos[4].toStdString();
}

// A sale point's login, its password read from a till's InstDV.txt and used from psql, tries
// a table in every schema of the server, the older versions' work schema made anew and one of
// its own session's: nothing of it is found once that session ends. The owner's upgrade
// (`kravelo --actualizar <folder> --dono <file>`) ends well after it, and a till that sells as
// the owner then starts, sells and runs the day's listing from the menus. PostgreSQL only.
TEST_P(ListagensJornada, OQueUmLoginDeVendaDeixouNaoParaAActualizacaoNemOArranqueDoDono)
{
    if (GetParam() != jornada::Motor::PostgreSQL) GTEST_SKIP() << "SQLite has no logins";
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const auto campos = [](const QString& linha) {
        QHash<QString, QString> c;
        for (const QString& d : linha.trimmed().split(u';')) c.insert(d.section(u'=', 0, 0).toUpper(), d.section(u'=', 1));
        return c;
    };
    const QString instDV = QDir(j.pasta()).filePath(QStringLiteral("InstDV.txt"));
    const QString linhaVenda = QString::fromUtf8(j.ficheiro(QStringLiteral("InstDV.txt"))).section(u'\n', 0, 0).trimmed();
    const QHash<QString, QString> venda = campos(linhaVenda);
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), venda.value(QStringLiteral("PWD")));
    psql.setProcessEnvironment(env);
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-h"), venda.value(QStringLiteral("SERVER")), QStringLiteral("-p"), venda.value(QStringLiteral("PORT")),
                QStringLiteral("-U"), venda.value(QStringLiteral("UID")), QStringLiteral("-d"), venda.value(QStringLiteral("DATABASE")), QStringLiteral("-c"),
                QStringLiteral("DO $x$ DECLARE s text; BEGIN "
                               "BEGIN CREATE SCHEMA kv_trabalho; EXCEPTION WHEN OTHERS THEN NULL; END; "
                               "FOR s IN SELECT nspname FROM pg_namespace LOOP "
                               "BEGIN EXECUTE format('CREATE TABLE %I.z_x (a integer)', s); EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; "
                               "CREATE TEMP TABLE z_x (a integer); END $x$")});
    ASSERT_TRUE(psql.waitForFinished(60000)) << "psql";
    ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    // Its own session's table went with the session (the server drops it as the session ends).
    const QString deixado = QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relname = 'z_x'");
    for (int i = 0; i < 100 && j.valor(deixado).toInt() > 0; ++i) QThread::msleep(100);
    EXPECT_EQ(j.valor(deixado).toInt(), 0);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname = 'kv_trabalho'")).toInt(), 0);

    QString dito;
    ASSERT_EQ(j.comandoDono({QStringLiteral("--actualizar"), j.pasta()}, &dito), 0) << dito.toStdString();
    // The till now sells as the owner.
    const QHash<QString, QString> dono = campos(qEnvironmentVariable("KRAVELO_TEST_PG_DONO"));
    QString linhaDono = linhaVenda;
    linhaDono.replace(QRegularExpression(QStringLiteral("UID=[^;]*;PWD=[^;]*")),
                      QStringLiteral("UID=%1;PWD=%2").arg(dono.value(QStringLiteral("UID")), dono.value(QStringLiteral("PWD"))));
    {
        QFile f(instDV);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray todo = f.readAll();
        const QByteArray resto = todo.indexOf('\n') < 0 ? QByteArray() : todo.mid(todo.indexOf('\n') + 1);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhaDono.toUtf8() + "\r\n" + resto);
    }
    QList<QStringList> linhas;
    QString documento;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        documento = j.valor(QStringLiteral("SELECT MAX(TxtNumDocumento) FROM " JORNADA_VENDAS)).toString().trimmed();
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        linhas = correGrelha(j, QStringLiteral("Documentos do dia"), documento);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    ASSERT_FALSE(documento.isEmpty());
    EXPECT_TRUE(contem(linhas, documento)) << documento.toStdString() << "\n" << mostra(linhas).toStdString();
}

JORNADA_NOS_DOIS_MOTORES(ListagensJornada);
