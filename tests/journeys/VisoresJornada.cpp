// The report viewers of the listings as a supervisor uses them after two sales, from the
// options menu only ("Consultas" -> "Listagens"): the sales by day opened on its own
// ("Abrir isolada", the report preview with its parameter card) and the day's documents as a
// grid listing shown as a report. In each, every key of the report toolbar is used (contents,
// zoom, pages, page set-up, the two print keys, about or back to the grid, help, exit), and
// the report is exported in each of the six formats through the export screen, each file read
// back for the day's figures; the standalone grid viewer's report exports as well. The print
// keys print on the test command's CUPS queue where there is one.
// KRAVELO_TEST_KEEP=<folder> keeps the files in <folder>/visores-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {
using jornada::Jornada;

class VisoresJornada : public testing::TestWithParam<jornada::Motor> {};

struct Formato {
    int entrada; // in the "Exportar" menu, from 1 (the separator is passed over)
    const char* ficheiro;
    const char* titulo; // the export screen's
};
const Formato kFormatos[] = {
    {1, "vista.xlsx", "EXPORTAR FICHEIRO DE EXCEL (*.xls)"}, {2, "vista.html", "EXPORTAR FICHEIRO HTML (*.htm)"},
    {3, "vista.pdf", "EXPORTAR FICHEIRO PDF (*.PDF)"},        {4, "vista.rtf", "EXPORTAR FICHEIRO DE WORD (*.rtf)"},
    {5, "vista-pv.txt", "EXPORTAR FICHEIRO DE TEXTO (;) (*.txt)"}, {6, "vista-plano.txt", "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)"},
};

// The text a file holds for a reader: a PDF's words, a workbook's cells, the others as written.
QString leFicheiro(const Jornada& j, const QString& caminho)
{
    const QByteArray b = j.ficheiro(caminho);
    if (caminho.endsWith(QLatin1String(".pdf"))) return jornada::textoPdf(b);
    if (caminho.endsWith(QLatin1String(".xlsx"))) return jornada::celulasXlsx(caminho);
    if (caminho.endsWith(QLatin1String(".txt"))) return QString::fromLatin1(b);
    return QString::fromUtf8(b);
}

// The keys of the report toolbar both viewers have: contents on and off, zoom out and in,
// the four page keys, the page set-up opened and closed.
void teclasComuns(Jornada& j, const QString& janela)
{
    for (const char* t : {"Conteúdo", "Conteúdo", "-", "+", "Última Página", "1ª Página", "Página Seguinte", "Página Anterior"}) {
        j.toca(QString::fromUtf8(t));
        j.assenta();
    }
    // Function keys: 100 %, 200 %, page width.
    for (int k : {Qt::Key_F9, Qt::Key_F11, Qt::Key_F10}) j.tecla(k);
    j.toca(QStringLiteral("Página"));
    j.esperaQue([&] { return j.classeTopo() != janela && j.janelaTopo() != janela; }, QStringLiteral("the page set-up"), 30000);
    j.fechaJanela();
    j.esperaJanela(janela, 30000);
}

// The help key: the help window (or the notice that there is none) shown and closed.
void ajuda(Jornada& j, const QString& janela)
{
    j.toca(QStringLiteral("Ajuda"));
    j.esperaQue([&] { return j.janelaTopo() == u"Ajuda" || j.classeTopo() == u"frmMsgBox"; }, QStringLiteral("the help"), 30000);
    const QStringList teclas = j.teclas();
    for (const char* t : {"Fechar", "OK", "Aceitar"})
        if (teclas.contains(QString::fromUtf8(t))) {
            j.toca(QString::fromUtf8(t));
            break;
        }
    j.esperaJanela(janela, 30000);
}

// Whether a row of the grid on top shows the text in a cell.
bool naGrelha(Jornada& j, const QString& texto)
{
    for (const QStringList& l : j.tabela())
        for (const QString& c : l)
            if (c.trimmed() == texto) return true;
    return false;
}

// The two print keys: every page at once, then through the print dialog; with a CUPS queue,
// the two jobs it received (the PDFs' words).
// The queue is the whole run's (other journeys print on it meanwhile): the new jobs that
// hold `marca`, as pdftotext reads them.
QStringList imprime(Jornada& j, const QString& janela, const QString& saidaCups, const QString& marca)
{
    if (saidaCups.isEmpty()) return {};
    const QStringList antes = j.ficheiros(saidaCups, QStringLiteral("*.pdf"));
    const auto novos = [&] {
        QStringList r;
        for (const QString& f : j.ficheiros(saidaCups, QStringLiteral("*.pdf")))
            if (!antes.contains(f))
                if (const QString t = jornada::textoPdf(j.ficheiro(QDir(saidaCups).filePath(f))); t.contains(marca)) r << t;
        return r;
    };
    j.toca(QStringLiteral("Imprimir Tudo"));
    j.esperaQue([&] { return novos().size() >= 1; }, QStringLiteral("the job of every page"), 60000);
    j.toca(QStringLiteral("Imprimir"));
    j.esperaJanela(QStringLiteral("report::DialogoImpressao"), 30000);
    j.tecla(Qt::Key_Return);
    j.esperaJanela(janela, 30000);
    j.esperaQue([&] { return novos().size() >= 2; }, QStringLiteral("the dialog's job"), 60000);
    return novos();
}

} // namespace

TEST_P(VisoresJornada, PreviaEGrelhaExportamNosSeisFormatosEUsamCadaTecla)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString saidaCups = qEnvironmentVariable("KRAVELO_TEST_CUPS").section(u':', 1);
    const QDir pasta(j.pasta());
    const QString previa = QStringLiteral("frm2004ListaModPrev"), grelha = QStringLiteral("frm06VerListagem"),
                  isolada = QStringLiteral("frm06VerModLista");
    QStringList documentos, telasPrevia, telasGrelha, impressoesPrevia, impressoesGrelha;
    QString estado, sobre, telaIsolada;
    bool emailVisto = false, filtroVisto = false, grelhaDeNovo = false;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        jornada::cafePeloTotal(j);
        for (const jornada::Linha& d : j.linhas(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS " ORDER BY IdDocumento")))
            documentos << d.texto(QStringLiteral("TxtNumDocumento")).trimmed();
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        j.esperaJanela(QStringLiteral("Listagens"));

        // The sales by day on its own: the parameter card, then the report.
        j.tocaCelula(QStringLiteral("Vendas por dia com IVA por taxa"));
        j.toca(QStringLiteral("Abrir isolada"));
        j.esperaJanela(previa, 60000);
        j.toca(QStringLiteral("Visualizar (F12)"));
        j.espera(QStringLiteral("Imprimir Tudo"), 60000);
        j.assenta();
        estado = j.textos().join(u'|');
        j.foto(QStringLiteral("visores-previa-") + jornada::nomeMotor(j.motor()));
        teclasComuns(j, previa);
        // Maximised and back.
        j.tecla(Qt::Key_F4);
        j.assenta();
        j.tecla(Qt::Key_F4);
        j.assenta();
        for (const Formato& f : kFormatos) telasPrevia << jornada::exportaPeloEcra(j, f.entrada, pasta.filePath(QStringLiteral("previa-") + QString::fromLatin1(f.ficheiro)));
        impressoesPrevia = imprime(j, previa, saidaCups, QStringLiteral("Vendas por dia com IVA por taxa"));
        // The e-mail panel shown and hidden by its key.
        j.toca(QStringLiteral("Email"));
        emailVisto = j.ve(QStringLiteral("Enviar email"));
        j.toca(QStringLiteral("Email"));
        j.toca(QStringLiteral("Sobre"));
        j.esperaJanela(QStringLiteral("frm2004ListaSobre"), 30000);
        sobre = j.textos().join(u'|');
        j.fechaJanela();
        j.esperaJanela(previa, 30000);
        ajuda(j, previa);
        // Back to the card and again to the report by F12; the exit key closes the screen.
        j.toca(QStringLiteral("Filtro"));
        j.espera(QStringLiteral("Visualizar (F12)"));
        filtroVisto = j.ve(QStringLiteral("Sobre ..."));
        j.tecla(Qt::Key_F12);
        j.espera(QStringLiteral("Imprimir Tudo"), 60000);
        j.toca(QStringLiteral("Sair"));
        j.esperaFim(previa, 30000);
        j.esperaJanela(QStringLiteral("Listagens"), 30000);

        // The day's documents in the grid viewer, its grid shown as a report.
        j.tocaCelula(QStringLiteral("Documentos do dia"));
        j.toca(QStringLiteral("Abrir"));
        j.esperaJanela(grelha, 60000);
        j.assenta();
        j.tecla(Qt::Key_F12);
        j.esperaQue([&] { return naGrelha(j, documentos.value(1)); }, QStringLiteral("the day's rows"), 60000);
        j.toca(QStringLiteral("Pré-Visualizar"));
        j.espera(QStringLiteral("Imprimir Tudo"), 60000);
        j.assenta();
        j.foto(QStringLiteral("visores-grelha-") + jornada::nomeMotor(j.motor()));
        teclasComuns(j, grelha);
        for (const Formato& f : kFormatos) telasGrelha << jornada::exportaPeloEcra(j, f.entrada, pasta.filePath(QStringLiteral("grelha-") + QString::fromLatin1(f.ficheiro)));
        impressoesGrelha = imprime(j, grelha, saidaCups, documentos.value(1));
        ajuda(j, grelha);
        // Back to the grid by its key and by F12, the report shown again in between.
        j.toca(QStringLiteral("Grelha"));
        j.espera(QStringLiteral("Pré-Visualizar"));
        grelhaDeNovo = naGrelha(j, documentos.value(0));
        j.toca(QStringLiteral("Pré-Visualizar"));
        j.espera(QStringLiteral("Imprimir Tudo"), 60000);
        j.tecla(Qt::Key_F12);
        j.espera(QStringLiteral("Pré-Visualizar"));
        j.toca(QStringLiteral("Pré-Visualizar"));
        j.espera(QStringLiteral("Imprimir Tudo"), 60000);
        j.toca(QStringLiteral("Sair"));
        j.esperaFim(grelha, 30000);
        j.esperaJanela(QStringLiteral("Listagens"), 30000);

        // The same listing in the standalone grid viewer: its report pane is the grid viewer's.
        j.tocaCelula(QStringLiteral("Documentos do dia"));
        j.toca(QStringLiteral("Abrir isolada"));
        j.esperaJanela(isolada, 60000);
        j.assenta();
        j.tecla(Qt::Key_F12);
        j.esperaQue([&] { return naGrelha(j, documentos.value(1)); }, QStringLiteral("the day's rows"), 60000);
        j.toca(QStringLiteral("Pré-Visualizar"));
        j.espera(QStringLiteral("Imprimir Tudo"), 60000);
        telaIsolada = jornada::exportaPeloEcra(j, 6, pasta.filePath(QStringLiteral("isolada-vista-plano.txt")));
        j.toca(QStringLiteral("Grelha"));
        j.espera(QStringLiteral("Pré-Visualizar"));
        j.tecla(Qt::Key_Escape);
        j.esperaFim(isolada, 30000);
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(4000).toStdString();
    ASSERT_EQ(documentos.size(), 2);
    const QString guardar = jornada::pastaGuardar(QStringLiteral("visores-") + jornada::nomeMotor(GetParam()));

    // The preview's key hints, the F4 one among them; its about box names the listing.
    EXPECT_TRUE(estado.contains(QStringLiteral("[F4] - Maximizar/Restaurar"))) << estado.toStdString();
    EXPECT_TRUE(sobre.contains(QStringLiteral("Nº 5101"))) << sobre.toStdString();
    EXPECT_TRUE(emailVisto);
    EXPECT_TRUE(filtroVisto);
    EXPECT_TRUE(grelhaDeNovo);

    // Each format from each viewer, titled by the export screen, the day's figures read back:
    // two coffees of 0,80 by day; each sale's number on the grid's report.
    ASSERT_EQ(telasPrevia.size(), 6);
    ASSERT_EQ(telasGrelha.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const Formato& f = kFormatos[i];
        SCOPED_TRACE(f.ficheiro);
        EXPECT_TRUE(telasPrevia[i].contains(QString::fromUtf8(f.titulo))) << telasPrevia[i].toStdString();
        EXPECT_TRUE(telasGrelha[i].contains(QString::fromUtf8(f.titulo))) << telasGrelha[i].toStdString();
        const QString p = pasta.filePath(QStringLiteral("previa-") + QString::fromLatin1(f.ficheiro));
        const QString g = pasta.filePath(QStringLiteral("grelha-") + QString::fromLatin1(f.ficheiro));
        jornada::guarda(guardar, QFileInfo(p).fileName(), j.ficheiro(p));
        jornada::guarda(guardar, QFileInfo(g).fileName(), j.ficheiro(g));
        const QString tp = leFicheiro(j, p), tg = leFicheiro(j, g);
        const bool folha = i == 0;
        EXPECT_TRUE(tp.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << tp.left(3000).toStdString();
        EXPECT_TRUE(tp.contains(folha ? QStringLiteral("1.6") : QStringLiteral("1,60"))) << tp.left(3000).toStdString();
        for (const QString& d : documentos) EXPECT_TRUE(tg.contains(d)) << d.toStdString() << "\n" << tg.left(3000).toStdString();
        if (i >= 4) {
            // The text with ";" between fields, the plain text without.
            EXPECT_EQ(tp.contains(u';'), i == 4) << tp.left(3000).toStdString();
            EXPECT_EQ(tg.contains(u';'), i == 4) << tg.left(3000).toStdString();
        }
    }
    EXPECT_TRUE(telaIsolada.contains(QStringLiteral("EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)"))) << telaIsolada.toStdString();
    const QString isoladaTexto = leFicheiro(j, pasta.filePath(QStringLiteral("isolada-vista-plano.txt")));
    for (const QString& d : documentos) EXPECT_TRUE(isoladaTexto.contains(d)) << d.toStdString() << "\n" << isoladaTexto.toStdString();
    if (saidaCups.isEmpty()) GTEST_SKIP() << "the print keys: no test CUPS queue here (scripts/test.sh starts one where cupsd can run)";
    // Every page at once and through the dialog: two jobs from each viewer, each the report.
    ASSERT_GE(impressoesPrevia.size(), 2);
    ASSERT_GE(impressoesGrelha.size(), 2);
    for (const QString& t : impressoesPrevia) EXPECT_TRUE(t.contains(QStringLiteral("1,60"))) << t.toStdString();
    for (const QString& t : impressoesGrelha) EXPECT_TRUE(t.contains(documentos.value(1))) << t.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(VisoresJornada);
