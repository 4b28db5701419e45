#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "lists/ui/frmAlteraDataPlovex.h"
#include "lists/ui/frmListaDocumentos.h"
#include "lists/ui/frmListaEncomendas.h"
#include "lists/ui/frmListaPCIVA.h"
#include "lists/ui/frmMudaEstado.h"
#include "print/AvisosImpressao.h"
#include "print/ClsImprimir.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "support/SessoesTerminadas.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <map>
#include <tuple>

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// A sale point with an invoice kind (slot 0) and a supervisor: two closed invoices of this
// week, an order with an open and a closed line, and three products at 23 %.
class ListasEcrasTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        kvtest::dialogs().clear();
        kvtest::servicos().clear();
        exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
        config::ConfigBase& c = config::configBase();
        c.VendasFormato = c.VendasOutras = c.PvpFormato = QStringLiteral("#,##0.00");
        c.QuantidadeFormato = QStringLiteral("#,##0.00");
        c.TemArmazens = false;
        users::userFact().CODIGO = QStringLiteral("SUP");
        users::userFact().Supervisor = true;
        users::userFact().AnularDoc = true;
        cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                         {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Café Central")}});
        ft = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                    {{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Fatura")},
                     {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}});
        enc = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                     {{QStringLiteral("CodTipoDoc"), QStringLiteral("ENC")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Encomenda")},
                      {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("TipoStockDoc"), 2}});
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        for (int i = 1; i <= 2; ++i)
            docs.push_back(insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                                  {{QStringLiteral("IdTipoDoc"), ft}, {QStringLiteral("NumDocumento"), i},
                                   {QStringLiteral("TxtNumDocumento"), QStringLiteral("FT A/%1").arg(i)}, {QStringLiteral("DataEmiDocumento"), hoje},
                                   {QStringLiteral("IdEntidade"), cliente}, {QStringLiteral("TipoDestDocumento"), 1},
                                   {QStringLiteral("TotDoc"), 12.3 * i}, {QStringLiteral("Facturado"), 1}, {QStringLiteral("ObsDoc"), QStringLiteral("Mesa %1").arg(i)}}));
        clsPostoVenda& p = postoActual();
        p.setTipoDocID(0, ft);
        p.setTipoDocDescricao(0, QStringLiteral("Fatura"));
        p.setDiasDocumentos(3);
        p.setDiasEncomendas(30);
    }
    void TearDown() override
    {
        postoActual().setTipoDocID(0, 0);
        users::userFact().Supervisor = false;
        users::userFact().AnularDoc = false;
        kvtest::dialogs().clear();
        kvtest::servicos().clear();
        DbTest::TearDown();
    }
    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        const long long id = cn().InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
        return qint32(id);
    }
    // The screen shown at 800x600 and on a larger screen: no key outside the window, a picture.
    void mostra(QWidget& w, const QString& nome)
    {
        for (const QSize s : {QSize(800, 600), QSize(1280, 1024)}) {
            EXPECT_TRUE(kvtest::mostraPronto(&w, s)) << nome.toStdString() << " " << s.width();
            const QStringList fora = kvtest::teclasFora(&w, QRect(w.mapToGlobal(QPoint(0, 0)), s));
            EXPECT_TRUE(fora.isEmpty()) << nome.toStdString() << " " << s.width() << ": " << fora.join(u'\n').toStdString();
            if (s.width() == 800) kvtest::gravaEcra(&w, nome);
        }
    }
    int linha(widgets::GrelhaDV* g, const QString& campo, const QVariant& valor)
    {
        for (int r = 0; r < g->LinhasCount(); ++r)
            if (g->ValorCelula(r, campo).toString() == valor.toString()) return r;
        return -1;
    }

    qint32 cliente = 0, ft = 0, enc = 0;
    std::vector<qint32> docs;
};

// The document list of the kind over the last days; the second invoice annulled from it with a
// reason, the list refreshed on the same document, which now reads "Anulado".
TEST_P(ListasEcrasTest, DocumentListAnnulsTheSelectedDocument)
{
    frmListaDocumentos l(&cn());
    l.Abre();
    ASSERT_EQ(l.GridEX1->LinhasCount(), 2);
    EXPECT_TRUE(l.lblTitulo->text().startsWith(QStringLiteral("DOCUMENTOS  de "))) << l.lblTitulo->text().toStdString();
    EXPECT_EQ(l.OptDoc[0]->text(), QStringLiteral("Fatura"));
    EXPECT_TRUE(l.OptDoc[0]->isChecked());
    // The newest first: same day, the higher number on top.
    EXPECT_TXT(l.GridEX1->TextoCelula(0, QStringLiteral("TxtNumDocumento")), QStringLiteral("FT A/2"));
    EXPECT_TXT(l.GridEX1->TextoCelula(0, QStringLiteral("Facturado")), QStringLiteral("Encerrado"));
    mostra(l, QStringLiteral("lista-documentos"));

    l.GridEX1->setCurrentIndex(l.GridEX1->model()->index(0, 0));
    QString titulo;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* f = qobject_cast<frmMudaEstado*>(&j);
        if (!f) return 0;
        titulo = f->windowTitle();
        EXPECT_TRUE(f->FlagAnt[1]->isChecked());
        f->FlagSeg[2]->setChecked(true);
        f->EcrReason->setText(QStringLiteral("CLIENTE ERRADO NO DOCUMENTO"));
        f->Executar();
        return 1;
    };
    l.Botao[1]->click();
    EXPECT_TXT(titulo, QStringLiteral(" Alterar FT A/2"));
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {docs[1]}).toString(), QStringLiteral("2"));
    // The list reloads after the change and comes back to the changed row.
    (void)QTest::qWaitFor([&] {
        const int r = l.GridEX1->currentIndex().row();
        return l.GridEX1->ValorCelula(r, QStringLiteral("IdDocumento")).toInt() == docs[1] &&
               l.GridEX1->TextoCelula(r, QStringLiteral("Facturado")) == QStringLiteral("Anulado");
    }, 30000);
    const int r = l.GridEX1->currentIndex().row();
    EXPECT_EQ(l.GridEX1->ValorCelula(r, QStringLiteral("IdDocumento")).toInt(), docs[1]);
    EXPECT_TXT(l.GridEX1->TextoCelula(r, QStringLiteral("Facturado")), QStringLiteral("Anulado"));
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_TRUE(kvtest::dialogs().calls.back().message.startsWith(QStringLiteral("ALTERAÇÃO DE ESTADO CONCLUÍDA COM EXITO.")));

    // Print and preview of the row through the dispatch; the customer filter and its band.
    std::vector<std::pair<int32_t, int>> impressos;
    l.Imprime = [&](const Cls2004Numeracao&, int32_t id, int16_t tipo, const QString&, const QString&) { impressos.emplace_back(id, tipo); };
    l.Botao[7]->click();
    l.Botao[8]->click();
    // Beside "Imprimir": the PDF for e-mail (kind 3), shown in the PDF viewer.
    EXPECT_TXT(l.Botao[16]->Caption(), QStringLiteral("PDF/Email"));
    EXPECT_FALSE(l.Botao[16]->isHidden());
    l.Botao[16]->click();
    EXPECT_EQ(impressos, (std::vector<std::pair<int32_t, int>>{{docs[1], 1}, {docs[1], 0}, {docs[1], 3}}));
    l.SeleccionarCliente = [&] { return cliente; };
    l.FiltrarCliente(false);
    EXPECT_TRUE(l.frCliente->isVisibleTo(&l));
    EXPECT_TXT(l.lblNomeCli->text(), QStringLiteral("Café Central"));
    EXPECT_TRUE(l.lblTitulo->text().contains(QStringLiteral("até ao dia"))) << l.lblTitulo->text().toStdString();
    EXPECT_EQ(l.GridEX1->LinhasCount(), 0); // no current-account entry: nothing left to settle
    l.OptCC[1]->click();
    EXPECT_EQ(l.GridEX1->LinhasCount(), 2);
    l.OptCC[2]->click();
    EXPECT_FALSE(l.frCliente->isVisibleTo(&l));

    // The state-change screen itself, as the list fills it.
    frmMudaEstado f;
    f.Estado.AdoCn = &cn();
    f.Estado.myDocID = docs[0];
    f.Estado.myTipoDocId = ft;
    f.Carrega();
    f.EstadoAnterior(1);
    f.FlagSeg[2]->click();
    EXPECT_TRUE(f.frLista->isVisibleTo(&f));
    f.btLista[1]->click();
    f.btLista[3]->click();
    EXPECT_TXT(f.EcrReason->text(), QStringLiteral("ENGANO MO Nº DE CONTRIBUINTE NO DOCUMENTO"));
    mostra(f, QStringLiteral("muda-estado"));
    // What the change answers, the screen tells: a refusal in its own box, nothing changed.
    kvtest::dialogs().clear();
    f.FlagSeg[1]->setChecked(true);
    f.Executar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TXT(kvtest::dialogs().calls[0].message, QStringLiteral("O Novo estado é igual ao anterior!"));
    EXPECT_TXT(kvtest::dialogs().calls[0].title, QStringLiteral("Alterar Estado do Documento"));
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {docs[0]}).toString(), QStringLiteral("1"));
}

// The tax-free key refuses a list without a current document and a document without
// traveller's data, each with its message; only a document with that data reaches the tool.
// Document numbers go by series, then number (as text A/71 came before A/9 and A/10 before
// A/2), the newest on top and in a heading sort alike; amounts read the same on both engines.
// The document total is named in the company's base currency, escudos only where that is the
// base; the title strip says which model the print keys print the chosen kind with.
TEST_P(ListasEcrasTest, DocumentTotalInTheCompanysCurrencyAndThePrintModelShown)
{
    config::Cls2004Empresa& emp = config::empresa();
    const qint16 base = emp.MoedaBase;
    const QString sigla = emp.LicencaMoedaSigla;
    struct Caso {
        qint16 base;
        const char* sigla;
        const char* titulo;
    } casos[] = {{2, "€", "Valor Total (€)"}, {0, "€", "Valor Total (€)"}, {1, "€", "Valor Total (Esc)"}, {2, "Kz", "Valor Total (Kz)"}};
    for (const Caso& c : casos) {
        emp.MoedaBase = c.base;
        emp.LicencaMoedaSigla = QString::fromUtf8(c.sigla);
        frmListaDocumentos l(&cn());
        l.Abre();
        const widgets::ColunaGrelha* total = l.GridEX1->Coluna(QStringLiteral("TotDoc"));
        ASSERT_TRUE(total);
        EXPECT_TXT(total->Titulo, QString::fromUtf8(c.titulo));
        EXPECT_TXT(total->PrefixoGrupo, QString::fromUtf8(c.titulo) + QStringLiteral(" : "));
    }
    emp.MoedaBase = base;
    emp.LicencaMoedaSigla = sigla;
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const QString modelo = p.TipoDocModelo(0);
    p.setTipoDocModelo(0, QStringLiteral("DOSFT"));
    {
        frmListaDocumentos l(&cn());
        l.resize(800, 600);
        l.Abre();
        l.show();
        QApplication::processEvents();
        auto* rotulo = l.findChild<QLabel*>(QStringLiteral("lblModelo"));
        ASSERT_TRUE(rotulo);
        EXPECT_TXT(rotulo->toolTip(), QStringLiteral("Imprime: DOSFT (talão)"));
        EXPECT_TXT(rotulo->text(), rotulo->toolTip()) << "shown whole at 800x600";
    }
    p.setTipoDocModelo(0, modelo);
}

TEST_P(ListasEcrasTest, DocumentNumbersSortBySeriesThenNumber)
{
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    for (const auto& [serie, n, total] : {std::tuple{"A", 9, 2.2}, {"A", 71, 1234.5}, {"A", 10, 0.05}, {"B", 3, 7.0}})
        insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
               {{QStringLiteral("IdTipoDoc"), ft}, {QStringLiteral("NumDocumento"), n},
                {QStringLiteral("TxtNumDocumento"), QStringLiteral("FT %1/%2").arg(QLatin1String(serie)).arg(n)},
                {QStringLiteral("DataEmiDocumento"), hoje}, {QStringLiteral("IdEntidade"), cliente}, {QStringLiteral("TipoDestDocumento"), 1},
                {QStringLiteral("TotDoc"), total}, {QStringLiteral("Facturado"), 1}});
    frmListaDocumentos l(&cn());
    l.Abre();
    widgets::GrelhaDV& g = *l.GridEX1;
    ASSERT_EQ(g.LinhasCount(), 6);
    const auto lidos = [&] {
        QStringList t;
        for (int r = 0; r < g.LinhasCount(); ++r)
            t << g.TextoCelula(r, QStringLiteral("TxtNumDocumento")) + u'=' + g.TextoCelula(r, QStringLiteral("TotDoc")).trimmed();
        return t.join(u'|');
    };
    EXPECT_TXT(lidos(), QStringLiteral("FT B/3=7,00|FT A/71=1.234,50|FT A/10=0,05|FT A/9=2,20|FT A/2=24,60|FT A/1=12,30"));
    g.Definicoes().ChavesOrdenacao = {{g.Coluna(QStringLiteral("TxtNumDocumento"))->Indice, 1}};
    g.Aplica();
    EXPECT_TXT(lidos(), QStringLiteral("FT A/1=12,30|FT A/2=24,60|FT A/9=2,20|FT A/10=0,05|FT A/71=1.234,50|FT B/3=7,00"));
}

TEST_P(ListasEcrasTest, TaxFreeExportRefusesWithoutDocumentOrItsData)
{
    frmListaDocumentos l(&cn());
    l.Abre();
    ASSERT_EQ(l.GridEX1->LinhasCount(), 2);
    std::vector<int32_t> enviados;
    l.ExportaTaxFree = [&](int32_t id) { enviados.push_back(id); };
    l.GridEX1->setCurrentIndex({});
    kvtest::dialogs().clear();
    l.ExportarTaxFree();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TXT(kvtest::dialogs().calls[0].message, QStringLiteral("Tem de seleccionar documento para exportar para TaxFree..."));

    const int r = linha(l.GridEX1, QStringLiteral("IdDocumento"), docs[0]);
    ASSERT_GE(r, 0);
    l.GridEX1->setCurrentIndex(l.GridEX1->model()->index(r, 0));
    kvtest::dialogs().clear();
    l.ExportarTaxFree();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TXT(kvtest::dialogs().calls[0].message, QStringLiteral("Documento sem informação de TaxFree..."));
    EXPECT_TRUE(enviados.empty());

    exec(QStringLiteral("INSERT INTO DocTaxFree (IdDocumento, ValDevolver) VALUES (%1, 2.5)").arg(docs[0]));
    l.InicializaGrelha(false);
    const int r2 = linha(l.GridEX1, QStringLiteral("IdDocumento"), docs[0]);
    ASSERT_GE(r2, 0);
    l.GridEX1->setCurrentIndex(l.GridEX1->model()->index(r2, 0));
    kvtest::dialogs().clear();
    l.ExportarTaxFree();
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(enviados, std::vector<int32_t>{docs[0]});
}

// The Arquivo key opens the selected document's files in the archive (those linked to it
// under its type's first shortcut): a PDF in the program's viewer, from a read-only copy of
// what the archive holds; several, the one the operator takes; none, it says so.
TEST_P(ListasEcrasTest, ArchiveKeyOpensTheDocumentsArchivedPdf)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET IdAtalho1 = 7 WHERE IdTipoDoc = %1").arg(ft));
    const auto arquiva = [&](qint32 doc, int atalho, const QString& desc, const QByteArray& corpo) {
        const qint32 v = insere(QStringLiteral("Varq"), QStringLiteral("IdVarq"),
                                {{QStringLiteral("DescVarq"), desc}, {QStringLiteral("TipoVarq"), QStringLiteral("PDF")}, {QStringLiteral("FileVarq"), 1}});
        exec(QStringLiteral("INSERT INTO VarqLiga (IdVarq, IdREf, IdAtalho) VALUES (%1, %2, %3)").arg(v).arg(doc).arg(atalho));
        EXPECT_EQ(cn().Execute(QStringLiteral("INSERT INTO ArqDocumento (IdVarq, ObjVarq, Zipado) VALUES (?, ?, 0)"), {v, corpo}), 1);
    };
    // The first invoice: one file under its customer's shortcut only; the second: two.
    arquiva(docs[0], 8, QStringLiteral("do cliente"), "%PDF-1.4 cliente");
    arquiva(docs[1], 7, QStringLiteral("FT A/2"), "%PDF-1.4 primeiro");
    arquiva(docs[1], 7, QStringLiteral("FT A/2 assinado"), "%PDF-1.4 segundo");
    std::vector<QByteArray> abertos;
    QStringList ficheiros;
    ClsImprimir& imp = imprimir();
    const auto antes = imp.MostraPdf;
    imp.MostraPdf = [&](const ClsImprimir::PedidoPdf& p) {
        QFile f(p.ficheiro);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        abertos.push_back(f.readAll());
        ficheiros << p.ficheiro;
        EXPECT_FALSE(QFile::permissions(p.ficheiro) & QFile::WriteOwner) << "the copy is read only";
    };
    frmListaDocumentos l(&cn());
    l.Abre();
    const auto escolhe = [&](qint32 doc) {
        l.GridEX1->setCurrentIndex(l.GridEX1->model()->index(linha(l.GridEX1, QStringLiteral("IdDocumento"), doc), 0));
    };
    escolhe(docs[0]);
    kvtest::dialogs().clear();
    l.AbrirArquivo();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TXT(kvtest::dialogs().calls[0].message, QStringLiteral("O documento não tem ficheiros no arquivo."));
    EXPECT_TRUE(abertos.empty());

    escolhe(docs[1]);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7); // not the first
    kvtest::dialogs().answer(6); // the second
    l.AbrirArquivo();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 2u);
    EXPECT_TRUE(kvtest::dialogs().calls[1].message.contains(QStringLiteral("FT A/2 assinado"))) << kvtest::dialogs().calls[1].message.toStdString();
    EXPECT_EQ(abertos, std::vector<QByteArray>{"%PDF-1.4 segundo"});
    // Cancel at the first question opens nothing.
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(2);
    l.AbrirArquivo();
    EXPECT_EQ(abertos.size(), 1u);
    imp.MostraPdf = antes;
    for (const QString& f : ficheiros) {
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(f);
    }
}

// The date-range picker the lists open.
TEST_P(ListasEcrasTest, DateRangePicker)
{
    frmAlteraDataPlovex d;
    d.DataInferior = QDate(2024, 5, 1);
    d.DataSuperior = QDate(2024, 5, 31);
    EXPECT_TRUE(kvtest::mostraPronto(&d));
    EXPECT_TRUE(kvtest::teclasFora(&d).isEmpty());
    kvtest::gravaEcra(&d, QStringLiteral("periodo"));
}

// The order list with its open and closed lines; the order closed from it.
TEST_P(ListasEcrasTest, OrderListClosesTheOrder)
{
    const qint32 arm = insere(QStringLiteral("Armazem"), QStringLiteral("IdArmazem"),
                              {{QStringLiteral("CodArmazem"), QStringLiteral("A1")}, {QStringLiteral("DescArmazem"), QStringLiteral("Loja")},
                               {QStringLiteral("Registo"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("SYS")},
                               {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
    const qint32 far = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                              {{QStringLiteral("RefProduto"), QStringLiteral("FAR")}, {QStringLiteral("DescProduto"), QStringLiteral("Farinha")},
                               {QStringLiteral("AcQtEncCliProduto"), 3}});
    const qint32 doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                              {{QStringLiteral("IdTipoDoc"), enc}, {QStringLiteral("TxtNumDocumento"), QStringLiteral("ENC 1")},
                               {QStringLiteral("DataEmiDocumento"), QDate::currentDate().toString(Qt::ISODate)}, {QStringLiteral("IdEntidade"), cliente},
                               {QStringLiteral("TipoDestDocumento"), 1}, {QStringLiteral("Facturado"), 1}, {QStringLiteral("JaProcDoc"), 1},
                               {QStringLiteral("IdArmazemRef"), arm}});
    const auto linhaEnc = [&](int n, double qt, double gasta, int estado) {
        const qint32 l = insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
                                {{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("NumLinhaDoc"), n}, {QStringLiteral("IdProduto"), far},
                                 {QStringLiteral("RefProduto"), QStringLiteral("FAR")}, {QStringLiteral("DesProduto"), QStringLiteral("Farinha T65")},
                                 {QStringLiteral("QuantLinhaDoc"), qt}, {QStringLiteral("QuantGastaLinhaDoc"), gasta}, {QStringLiteral("ProcLinhaDoc"), estado}});
        insere(QStringLiteral("MovimentoEnc"), QStringLiteral("IdMovEnc"), {{QStringLiteral("IdLinhaDoc"), l}, {QStringLiteral("IdProduto"), far}});
    };
    linhaEnc(1, 5, 2, 1);
    linhaEnc(2, 4, 1, 3);
    frmListaEncomendas l(&cn());
    l.Abre();
    // Without a saved view: document by document (a group row, then its lines in order), the
    // eight columns the default shows, the print title.
    ASSERT_EQ(l.GridEX1->LinhasCount(), 3);
    EXPECT_TRUE(l.GridEX1->LinhaGrupo(0));
    EXPECT_EQ(l.GridEX1->ValorCelula(1, QStringLiteral("NumLinhaDoc")).toInt(), 1);
    EXPECT_EQ(l.GridEX1->ValorCelula(2, QStringLiteral("NumLinhaDoc")).toInt(), 2);
    std::map<int, QString> porPosicao;
    for (const widgets::ColunaGrelha& k : l.GridEX1->Colunas())
        if (k.Visivel) porPosicao[k.Posicao] = k.Chave;
    QStringList vistas;
    for (const auto& [posicao, chave] : porPosicao) vistas << chave;
    EXPECT_EQ(vistas, (QStringList{"NumLinhaDoc", "DataEmiDocumento", "DtLimiteEncLinhaDoc", "CodEntidade", "DadProduto", "QuantLinhaDoc",
                                   "QuantGastaLinhaDoc", "QtDisponivel"}));
    EXPECT_TXT(l.GridEX1->Definicoes().Cabecalho[0], QStringLiteral("\rLISTAGEM DE ENCOMENDAS DE CLIENTES"));
    EXPECT_TXT(l.GridEX1->Coluna(QStringLiteral("CodArmazem"))->PrefixoGrupo, QStringLiteral("Armazem : "));
    EXPECT_TXT(l.GridEX1->Coluna(QStringLiteral("CodArmazem"))->OrigemSQL, QStringLiteral("BArm"));
    EXPECT_TXT(l.GridEX1->Coluna(QStringLiteral("DtLimiteEncLinhaDoc"))->TextoNulo, QStringLiteral("N/A"));
    const int aberta = linha(l.GridEX1, QStringLiteral("NumLinhaDoc"), 1);
    ASSERT_GE(aberta, 0);
    EXPECT_EQ(l.GridEX1->ValorCelula(aberta, QStringLiteral("QtDisponivel")).toDouble(), 3.0);
    EXPECT_EQ(l.GridEX1->ValorCelula(linha(l.GridEX1, QStringLiteral("NumLinhaDoc"), 2), QStringLiteral("QTAnulada")).toDouble(), 3.0);
    EXPECT_TXT(l.GridEX1->TextoCelula(aberta, QStringLiteral("DadProduto")), QStringLiteral("FAR - Farinha T65"));
    mostra(l, QStringLiteral("lista-encomendas"));

    l.GridEX1->setCurrentIndex(l.GridEX1->model()->index(aberta, 0));
    kvtest::dialogs().answer(6);
    l.Botao[1]->click();
    EXPECT_TXT(kvtest::dialogs().messages().join(u'|'), QStringLiteral("CONFIRMA O ENCERRAMENTO DA ENC 1 ?"));
    EXPECT_TXT(cn().Scalar(QStringLiteral("SELECT JaProcDoc FROM Documento WHERE IdDocumento = ?"), {doc}).toString(), QStringLiteral("3"));
    // Closed orders are no longer listed.
    EXPECT_EQ(l.GridEX1->LinhasCount(), 0);
}

// The order list of 450 orders reads them by pages as the operator moves down: each order
// once, in number order; a totals row counts the whole period from the first page; another
// order of the rows and the last-row key read the rest.
TEST_P(ListasEcrasTest, OrderListReadsByPagesWithTotalsOfThePeriod)
{
    const qint32 arm = insere(QStringLiteral("Armazem"), QStringLiteral("IdArmazem"),
                              {{QStringLiteral("CodArmazem"), QStringLiteral("A1")}, {QStringLiteral("DescArmazem"), QStringLiteral("Loja")},
                               {QStringLiteral("Registo"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("SYS")},
                               {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
    const qint32 far = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"), {{QStringLiteral("RefProduto"), QStringLiteral("FAR")}});
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) ");
    exec(n + QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, QuantGastaLinhaDoc, "
                            "ProcLinhaDoc) SELECT 90000 + i, 1, %1, 'FAR', 'Farinha', 2, 0, 1 FROM n")
                 .arg(far));
    exec(n + QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, IdEntidade, "
                            "TipoDestDocumento, Facturado, JaProcDoc, IdArmazemRef) SELECT 90000 + i, %1, i, 'ENC A/' || CAST(i AS VARCHAR(10)), "
                            "'%2', %3, 1, 1, 0, %4 FROM n")
                 .arg(enc)
                 .arg(QDate::currentDate().toString(Qt::ISODate))
                 .arg(cliente)
                 .arg(arm));
    // The orders' numbers as the rows show them, in order.
    const auto numeros = [](widgets::GrelhaDV* g) {
        std::vector<int> r;
        for (int i = 0; i < g->LinhasCount(); ++i)
            if (g->LinhaDados(i) >= 0) r.push_back(g->ValorCelula(i, QStringLiteral("NumDocumento")).toInt());
        return r;
    };
    std::vector<int> todos(450);
    for (int i = 0; i < 450; ++i) todos[size_t(i)] = i + 1;

    frmListaEncomendas l(&cn());
    l.Abre();
    EXPECT_FALSE(l.TudoLido());
    EXPECT_LT(l.GridEX1->LinhasDados(), 450);
    l.GridEX1->MovePrimeira();
    for (int k = 0; k < 2000 && !(l.TudoLido() && l.GridEX1->Row() == l.GridEX1->LinhasCount() - 1); ++k) l.Move(0);
    EXPECT_TRUE(l.TudoLido());
    EXPECT_EQ(numeros(l.GridEX1), todos);
    EXPECT_EQ(l.GridEX1->LinhasCount(), 900); // a group row and its line for each order

    // A totals row: the sum of every order's quantity while one page is read.
    frmListaEncomendas t(&cn());
    t.Abre();
    t.GridEX1->Coluna(QStringLiteral("QuantLinhaDoc"))->Funcao = 2;
    t.GridEX1->Definicoes().LinhaTotais = 2;
    t.GridEX1->Aplica();
    ASSERT_TRUE(t.GridEX1->LinhaTotal(t.GridEX1->LinhasCount() - 1));
    EXPECT_FALSE(t.TudoLido());
    EXPECT_TXT(t.GridEX1->TextoCelula(t.GridEX1->LinhasCount() - 1, QStringLiteral("QuantLinhaDoc")).trimmed(), QStringLiteral("900,00"));

    // The orders turned round by their column's title: every one, the last first.
    frmListaEncomendas o(&cn());
    o.Abre();
    o.GridEX1->OrdenaPorColuna(o.GridEX1->Coluna(QStringLiteral("TxtNumDocumento"))->Indice);
    QTRY_VERIFY_WITH_TIMEOUT(o.TudoLido(), 20000);
    const std::vector<int> invertidos(todos.rbegin(), todos.rend());
    EXPECT_EQ(numeros(o.GridEX1), invertidos);

    // The last-row key: the period's last order.
    frmListaEncomendas u(&cn());
    u.Abre();
    u.Navegacao[3]->click();
    EXPECT_TRUE(u.TudoLido());
    EXPECT_EQ(u.GridEX1->ValorCelula(u.GridEX1->Row(), QStringLiteral("NumDocumento")).toInt(), 450);
}

// The VAT-rate list: empty until a rate is chosen, the products of 23 % all marked and moved
// to 13 % from a date after the confirmation.
TEST_P(ListasEcrasTest, VatRateListMovesTheMarkedProducts)
{
    for (const char* r : {"PAO", "BOLO", "VINHO"})
        insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
               {{QStringLiteral("RefProduto"), QString::fromLatin1(r)}, {QStringLiteral("DescProduto"), QString::fromLatin1(r)},
                {QStringLiteral("TIvaProduto"), QString::fromLatin1(r) == u"VINHO" ? 6 : 23}});
    frmListaPCIVA l(&cn(), 9);
    l.Abre();
    EXPECT_EQ(l.GridEX1->LinhasCount(), 0);
    EXPECT_FALSE(l.frExecutar->isVisibleTo(&l));
    l.Botao[0]->click();
    EXPECT_TXT(kvtest::dialogs().messages().join(u'|'), QStringLiteral("Tem de fazer a selceção da taca de IVA..."));
    l.chkIVA->setChecked(true);
    l.vTxtIva->setValue(23);
    l.btOp[1]->click();
    ASSERT_EQ(l.GridEX1->LinhasCount(), 2);
    l.Botao[0]->click();
    EXPECT_TRUE(l.frExecutar->isVisibleTo(&l));
    mostra(l, QStringLiteral("lista-taxas-iva"));

    l.vNewtx->setValue(13);
    l.DtNewIva->setDate(QDate(2025, 7, 1));
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    l.btOp[2]->click();
    EXPECT_TXT(kvtest::dialogs().messages().join(u'|'), QStringLiteral("Confirma a execução desta operação?|Operação executada com sucesso..."));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE TIvaProduto = 13 AND TxIvaOld = 23")).toInt(), 2);
    EXPECT_EQ(l.GridEX1->LinhasCount(), 0); // back to the pending selection
    // The change's own record undoes it.
    ASSERT_TRUE(l.btOp[3]->isVisibleTo(&l));
    kvtest::dialogs().answer(6);
    l.btOp[3]->click();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE TIvaProduto = 23")).toInt(), 2);
}

// The receipt's screen tells it stored; the list's refresh then meets the company's database
// lost (the server ends its session as it is read): the cause is told with that the receipt stands, never
// with the advice to repeat it (a second receipt).
TEST_P(ListasEcrasTest, ReciboGravadoComALigacaoPerdidaNaoPedeQueSeRepita)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that ends its sessions";
    insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"),
           {{QStringLiteral("IdDocumento"), docs[0]}, {QStringLiteral("TipoLancCC"), 1}, {QStringLiteral("SituacaoCC"), 1},
            {QStringLiteral("TipoEntidadeCC"), 1}, {QStringLiteral("IdEntidade"), cliente}});
    frmListaDocumentos l(&cn());
    l.Abre();
    const int r = linha(l.GridEX1, QStringLiteral("IdDocumento"), docs[0]);
    ASSERT_GE(r, 0);
    l.GridEX1->setCurrentIndex(l.GridEX1->model()->index(r, 0));
    db::Connection servidor;
    ASSERT_TRUE(servidor.Open(connectionString())) << servidor.lastError().toStdString();
    int emitidos = 0;
    l.EmiteRecibo = [&](int32_t id, const QString&, Currency) {
        EXPECT_EQ(id, docs[0]);
        ++emitidos;
        // Ended right before the refresh's read is sent.
        db::FaultInjection::runMatching(QStringLiteral("."), [&] { kvtest::terminaSessoes(servidor); }, &cn());
        return true;
    };
    kvtest::dialogs().clear();
    l.EmitirRecibo();
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(emitidos, 1);
    const QString ditos = kvtest::dialogs().messages().join(QStringLiteral(" | "));
    EXPECT_TRUE(ditos.contains(QStringLiteral("perdeu-se"))) << ditos.toStdString();
    EXPECT_TRUE(ditos.contains(impressao::gravado())) << ditos.toStdString();
    EXPECT_FALSE(ditos.contains(QStringLiteral("repita"), Qt::CaseInsensitive)) << ditos.toStdString();
}

KV_ON_BOTH_ENGINES(ListasEcrasTest);

} // namespace
