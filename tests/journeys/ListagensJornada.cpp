// The demo's listings as a supervisor uses them after a day's sales: two sales at the till,
// then "Consultas" -> "Listagens": the grid listing of the day's documents opened and run
// (its rows read back from the grid), its definition exported to a file, changed there (its
// name and a column) and imported back, and the changed listing run again. Steps that need
// screens other engineers are still building are written as skipped cases with the reason.
// KRAVELO_TEST_KEEP=<folder> keeps the definition files in <folder>/listagens-<engine>/.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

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

// The till opened with 50 in cash, then one coffee sold at table 3 by the Total key.
void abreCaixa(Jornada& j)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Abertura do Caixa"));
    j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("€"));
    j.esperaJanela(QStringLiteral("frm2004Moeda"));
    j.toca(QStringLiteral("5"));
    j.toca(QStringLiteral("0"));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("OK"));
    j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
}

void vendeCafe(Jornada& j)
{
    j.esperaJanela(QStringLiteral("KRAVELO"));
    if (!j.ve(QStringLiteral("3"))) j.toca(QStringLiteral("Mesas / Produtos"));
    j.toca(QStringLiteral("3"));
    j.espera(QStringLiteral("Mercearia"));
    if (!j.ve(QStringLiteral("Café"))) j.toca(QStringLiteral("Cafetaria"));
    j.toca(QStringLiteral("Café"));
    j.espera(QStringLiteral("0,80 €"));
    j.toca(QStringLiteral("Total"));
    j.espera(QStringLiteral("0,00 €"), 60000);
}

// Answers the file dialog on top with a full path, as a user types it.
void escolheFicheiro(Jornada& j, const QString& caminho)
{
    j.pausa(800);
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.escreve(caminho);
    j.tecla(Qt::Key_Return);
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

// The grid listing opened from the list and run on its parameter (the session's day); its rows.
QList<QStringList> correGrelha(Jornada& j, const QString& nome, const QString& esperado)
{
    j.esperaJanela(QStringLiteral("Listagens"));
    j.tocaCelula(nome);
    j.toca(QStringLiteral("Abrir"));
    j.esperaJanela(QStringLiteral("frm06VerListagem"), 60000);
    j.pausa(500);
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

// Everything the ticket printer received, job after job.
QByteArray talao(Jornada& j)
{
    QByteArray b;
    for (const QString& n : j.ficheiros(QStringLiteral("impressoes/talao"))) b += j.ficheiro(QStringLiteral("impressoes/talao/") + n);
    return b;
}

// Leaves the program from the options menu's "Geral" group, whichever group it shows.
void terminaPrograma(Jornada& j)
{
    j.pausa(500);
    if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
    j.toca(QStringLiteral("Geral"));
    j.toca(QStringLiteral("Terminar Programa"));
    j.toca(QStringLiteral("Regressar ao Linux"));
}

// The preview's "Exportar" menu, its n-th entry (from 1), the save dialog answered; waits for the file.
void exporta(Jornada& j, int entrada, const QString& caminho)
{
    j.toca(QStringLiteral("Exportar"));
    j.pausa(500);
    for (int i = 0; i < entrada; ++i) j.tecla(Qt::Key_Down);
    j.tecla(Qt::Key_Return);
    escolheFicheiro(j, caminho);
    for (int i = 0; i < 100 && j.ficheiro(caminho).isEmpty(); ++i) j.pausa(200);
    j.pausa(500);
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
        abreCaixa(j);
        vendeCafe(j);
        vendeCafe(j);
        for (const Linha& d : j.linhas(QStringLiteral("SELECT TxtNumDocumento FROM Documento ORDER BY IdDocumento")))
            documentos << d.texto(QStringLiteral("TxtNumDocumento")).trimmed();

        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        antes = correGrelha(j, QStringLiteral("Documentos do dia"), documentos.value(1));
        j.foto(QStringLiteral("listagens-") + jornada::nomeMotor(j.motor()));

        // Its definition to a file, changed there as a text editor would, and read back.
        j.tocaCelula(QStringLiteral("Documentos do dia"));
        j.toca(QStringLiteral("Exportar definição"));
        escolheFicheiro(j, ficheiro);
        fechaMensagem(j, QStringLiteral("Definição da listagem 5110 exportada para ") + ficheiro);
        exportado = QString::fromUtf8(j.ficheiro(ficheiro));
        QString mudado = exportado;
        mudado.replace(QStringLiteral("Descricao=Documentos do dia\n"), QStringLiteral("Descricao=Documentos emitidos no dia\n"));
        mudado.replace(QStringLiteral("D.NomeCliente AS Cliente"), QStringLiteral("D.NomeCliente AS Cliente, D.DataEmiDocumento AS Emitido"));
        QFile f(ficheiro);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(mudado.toUtf8());
        f.close();
        j.toca(QStringLiteral("Importar definição"));
        escolheFicheiro(j, ficheiro);
        j.espera(QStringLiteral("Substituir a listagem 5110 (Documentos do dia) pela do ficheiro?"), 30000);
        j.toca(QStringLiteral("Sim"));
        fechaMensagem(j, QStringLiteral("Listagem 5110 gravada."));
        depois = correGrelha(j, QStringLiteral("Documentos emitidos no dia"), documentos.value(1));
        // The session's sales text listing printed on the ticket printer.
        j.tocaCelula(QStringLiteral("Vendas da sessão por tipo (texto)"));
        j.toca(QStringLiteral("Abrir"));
        j.esperaJanela(QStringLiteral("frm2004ImpDOS"), 60000);
        j.toca(QStringLiteral("Imprimir"));
        for (int i = 0; i < 100 && !talao(j).contains(documentos.value(1).toLatin1()); ++i) j.pausa(200);
        j.fechaJanela();
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));

        terminaPrograma(j);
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
    const QByteArray t = talao(j);
    EXPECT_TRUE(t.contains("VENDAS DA SESS")) << t.toStdString();
    for (const QString& d : documentos) EXPECT_TRUE(t.contains(d.toLatin1())) << d.toStdString();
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
        abreCaixa(j);
        vendeCafe(j);
        vendeCafe(j);
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Mapas"));
        j.toca(QStringLiteral("Vendas por dia com IVA por taxa"));
        j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
        emailVisto = j.ve(QStringLiteral("Email"));
        j.toca(QStringLiteral("Visualizar"));
        j.pausa(3000);
        exporta(j, 1, pdf);
        // Its second entry: the spreadsheet.
        exporta(j, 2, xlsx);
        j.fechaJanela();
        terminaPrograma(j);
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(emailVisto) << "the sales listing's e-mail block shows its Email key";
    const QByteArray bytes = j.ficheiro(pdf);
    ASSERT_TRUE(bytes.startsWith("%PDF")) << "no PDF written";
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("listagens-") + jornada::nomeMotor(GetParam())), QStringLiteral("VendasDia.pdf"), bytes);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // Two coffees of 0,80 at 13 %: the day's total and the grand total.
    EXPECT_TRUE(texto.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total do dia"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1,60"))) << texto.toStdString();

    // The spreadsheet's cells, read with Python's zipfile: the title and the day's total.
    ASSERT_TRUE(j.ficheiro(xlsx).startsWith("PK")) << "no spreadsheet written";
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import sys, zipfile, re\n"
                                                                               "z = zipfile.ZipFile(sys.argv[1])\n"
                                                                               "t = ''.join(z.read(n).decode('utf-8') for n in z.namelist() if n.startswith('xl/') and n.endswith('.xml'))\n"
                                                                               "print('\\n'.join(re.findall(r'<t[^>]*>([^<]*)</t>|<v>([^<]*)</v>', t).__str__().split('), (')))"),
                                         xlsx});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QString celulas = QString::fromUtf8(py.readAllStandardOutput());
    EXPECT_TRUE(celulas.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << celulas.toStdString() << py.readAllStandardError().toStdString();
    EXPECT_TRUE(celulas.contains(QStringLiteral("1.6")) || celulas.contains(QStringLiteral("1,60"))) << celulas.toStdString();
}

// What the listings' journey does not reach yet: the day after a credit note, the grid
// listing's report pane exported to PDF and to a spreadsheet, the command listing, and the
// sales listing e-mailed to a loopback SMTP server (tests/support/servidor_smtp.py).
TEST_P(ListagensJornada, NotaDeCreditoGrelhaExportadaComandoEEmail)
{
    GTEST_SKIP() << "the credit note from the screens and the company's mail server settings the e-mail goes through are "
                    "screens still being built on other branches; the grid viewer's report pane shows its export key without "
                    "a caption, so a journey cannot find it by text; the demo's command listing starts xdg-open, which the "
                    "test machine lacks";
}

JORNADA_NOS_DOIS_MOTORES(ListagensJornada);
