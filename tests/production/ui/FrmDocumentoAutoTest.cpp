#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "pos/ui/frmRecolha.h"
#include "print/RotinasImpressao.h"
#include "production/GravadorDocProducao.h"
#include "support/Feito.h"
#include "production/ProducaoDb.h"
#include "production/clsPostoRecolha.h"
#include "production/ui/CampoValor.h"
#include "production/ui/frmDocumentoAuto.h"
#include "production/ui/frmFasesProducao.h"
#include "production/ui/frmUnidLinear.h"
#include "support/EcraTeste.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "db/CausaLigacao.h"
#include "support/BaseDeDadosPerdida.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"

#include <QCheckBox>
#include <array>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTest>

namespace {

using F = frmDocumentoAuto;

// Order OP1 open with its phase in production: it consumes 5 M and yields 2 P; material C
// (stock 50) is at hand for a line typed by the operator.
class FrmDocumentoAutoTest : public kvtest::ProducaoDb {
protected:
    void SetUp() override
    {
        ProducaoDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        frmRecolha::DataTrabalho() = dia;
        users::userFact().Supervisor = true;
        config::ConfigBase& k = config::configBase();
        formatos_ = {k.PVPEuros, k.VendasEuros, k.QuantidadeFormato, k.PercentagemFormato};
        k.PVPEuros = k.VendasEuros = k.QuantidadeFormato = "#,##0.00";
        k.PercentagemFormato = "#0.00";
        c = novoProduto("C", 50, 1);
        entrada(fase, c, 3);
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
        conf.ImprimirDoc = 1;
        conf.DocSaidaModelo = "DOSSAIDA";
        conf.DocEntradaModelo = "DOSENTRADA";
    }
    void TearDown() override
    {
        frmRecolha::DataTrabalho() = QDate::currentDate();
        config::ConfigBase& k = config::configBase();
        k.PVPEuros = formatos_[0], k.VendasEuros = formatos_[1], k.QuantidadeFormato = formatos_[2], k.PercentagemFormato = formatos_[3];
        ProducaoDb::TearDown();
    }
    std::unique_ptr<F> abre(short direccao, const QSize& tamanho = QSize(800, 600))
    {
        auto f = std::make_unique<F>(nullptr, &cn());
        f->mClsConf = &conf;
        f->TipoMovimento = direccao;
        f->OrdemProdID = ordem;
        f->OrdemFaseID = fase;
        f->OrdemFaseNumero = 1;
        f->OrdemFaseCodigo = "1";
        f->OrdemFaseNome = "Fase 1";
        f->OrdemProdCodigo = "OP1";
        f->OrdemProdNome = "Mesa de pinho";
        f->Imprime = [this](const Cls2004Numeracao& t, const QString& filtro, const QString& modelo) {
            impressos << t.CODIGO() + "|" + filtro + "|" + modelo;
            return imprimeResposta;
        };
        f->Carrega();
        f->resize(tamanho);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
    // Closes any open editor, then edits the cell with the keys an operator types.
    static void edita(F& f, int linha, int coluna, const QString& texto, Qt::Key fim = Qt::Key_Return)
    {
        fechaEditores(f);
        widgets::GrelhaDV* g = f.GridLinhasDoc;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(linha - 1, coluna - 1));
        QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(f.Editor(coluna));
        ASSERT_TRUE(e && e->isVisible()) << "no editor on column " << coluna;
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, fim);
        QCoreApplication::processEvents();
    }
    static void fechaEditores(F& f)
    {
        for (int c = 1; c <= 37; ++c)
            if (QWidget* e = f.Editor(c); e && e->isVisible()) QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    static void semTeclasFora(F& f, const QString& nome)
    {
        const QStringList fora = kvtest::teclasFora(&f);
        EXPECT_TRUE(fora.isEmpty()) << fora.join("\n").toStdString();
        kvtest::gravaEcra(&f, nome);
    }
    double stock(qint32 produto) { return valor(QString("SELECT QtStockProduto FROM ArmProd WHERE IdProduto = %1").arg(produto)); }
    QString retrato() { return kvtest::CadaFalha::retrato(cn(), "Documento") + kvtest::CadaFalha::retrato(cn(), "ArmProd"); }

    // The phase's consumption of 5 M at 2, saved as the exit side's document.
    void gravaConsumo()
    {
        GravadorDocProducao consumo;
        consumo.AdoCn = &cn();
        consumo.OrdemProdID = ordem;
        consumo.OrdemFaseID = fase;
        consumo.OrdemFaseNumero = 1;
        consumo.TipoMovimento = 0;
        consumo.DataMov = dia;
        consumo.ArmazemID = a1;
        LinhaDocProd l;
        l.IdProduto = m;
        l.RefProduto = "M";
        l.Quantidade = 5;
        l.ArmazemID = a1;
        l.Preco = Currency(2);
        l.Iliquido = l.Liquido = Currency(10);
        consumo.Linhas = {l};
        ASSERT_TRUE(kvtest::feito(consumo.Gravar(false)));
    }

    // The save confirmed, with the first statement matching the pattern failing.
    static bool gravaComFalha(F& f, const char* padrao)
    {
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(6);
        db::FaultInjection::failMatching(padrao);
        const bool gravou = f.ValidarGravarDocumento(true);
        db::FaultInjection::clear();
        return gravou;
    }

    clsPostoRecolha conf;
    QStringList impressos;
    bool imprimeResposta = true; // what the print seam answers
    qint32 c = 0;
    std::array<QString, 4> formatos_;
};

// An exit of the phase: proposed from its open material, a price and a quantity edited, a line
// typed, inserted, deleted and sorted, then saved closing the phase.
TEST_P(FrmDocumentoAutoTest, SaidaDaFaseEditadaEGravada)
{
    auto f = abre(0);
    EXPECT_EQ(f->windowTitle(), "Consumo de Material (PSQ)");
    EXPECT_EQ(f->lblTitulo->text(), " REGISTO DOS CONSUMOS NA PRODUÇÃO");
    EXPECT_EQ(f->Botao[0]->text(), "Gravar/Fechar");
    EXPECT_EQ(f->chkImp->text(), "Imprime");
    EXPECT_EQ(f->ModoEcra(), 3);
    EXPECT_EQ(f->TituloModo(), "Novo Documento de Produção");
    EXPECT_EQ(f->lbl[10]->text(), "001");
    EXPECT_EQ(f->DadosDoc().EntidadeID(), ordem);
    EXPECT_EQ(f->DadosDoc().EntidadeCodigo(), "OP1");
    EXPECT_EQ(f->NumLinhas(), 20);
    EXPECT_EQ(f->NumLinhasDoc(), 2);
    EXPECT_EQ(f->Texto(F::cRef, 1), "M");
    EXPECT_EQ(f->Texto(F::cRef, 2), "C");
    EXPECT_EQ(f->Moeda(F::cQuant, 1), Currency(5));
    EXPECT_EQ(f->Moeda(F::cQtBase, 1), Currency(5));
    EXPECT_EQ(f->Texto(F::cSel, 1), "1");
    EXPECT_EQ(f->Texto(F::cUser, 1), "TESTE");
    EXPECT_EQ(f->GridLinhasDoc->LinhasCount(), 20);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();

    // The reference of a proposed line is not edited; its quantity and price are.
    f->GridLinhasDoc->setCurrentIndex(f->GridLinhasDoc->model()->index(0, 0));
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_F2);
    EXPECT_FALSE(f->Editor(F::cRef)->isVisible());
    edita(*f, 1, F::cPvp, "2,5");
    EXPECT_EQ(f->Moeda(F::cPvp, 1), Currency::fromText("2.5"));
    EXPECT_EQ(f->Moeda(F::cLiquido, 1), Currency::fromText("12.5"));
    EXPECT_EQ(f->Texto(F::cPvpRef, 1), "-1");
    EXPECT_EQ(f->Texto(F::cUser, 1), "TESTE");
    edita(*f, 1, F::cQuant, "4");
    EXPECT_EQ(f->Moeda(F::cQuant, 1), Currency(4));
    // The quantity's Enter goes on to the next line.
    EXPECT_EQ(f->GridLinhasDoc->currentIndex().row(), 1);
    edita(*f, 2, F::cPvp, "1,5");
    edita(*f, 2, F::cQuant, "2");
    // Escape leaves the cell as it was.
    edita(*f, 2, F::cQuant, "9", Qt::Key_Escape);
    EXPECT_EQ(f->Moeda(F::cQuant, 2), Currency(2));
    fechaEditores(*f);
    EXPECT_DOUBLE_EQ(f->TotalIliquido(), 13);
    semTeclasFora(*f, "producao_documento_saida");
    // Each title whole above its column ("Selecionar", not "elecionar").
    {
        QHeaderView* h = f->GridLinhasDoc->horizontalHeader();
        const int margem = 2 * f->GridLinhasDoc->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < f->GridLinhasDoc->model()->columnCount(); ++c) {
            if (f->GridLinhasDoc->isColumnHidden(c) || h->sectionSize(c) == 0) continue;
            const QString titulo = f->GridLinhasDoc->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(QFontMetrics(h->font()).horizontalAdvance(titulo) + margem, h->sectionSize(c)) << titulo.toStdString();
        }
    }
    f->GridLinhasDoc->setCurrentIndex(f->GridLinhasDoc->model()->index(1, F::cPvp - 1));
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_F2);
    EXPECT_TRUE(f->Editor(F::cPvp)->isVisible());
    kvtest::gravaEcra(f.get(), "producao_documento_editor");
    fechaEditores(*f);

    // Insert before line 1, then delete it again.
    f->GridLinhasDoc->setFocus();
    f->GridLinhasDoc->setCurrentIndex(f->GridLinhasDoc->model()->index(0, 0));
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_Insert);
    EXPECT_EQ(f->Texto(F::cRef, 1), "");
    EXPECT_EQ(f->Texto(F::cRef, 2), "M");
    EXPECT_EQ(f->Texto(F::cRef, 3), "C");
    EXPECT_EQ(f->GridLinhasDoc->TextoCelula(1, "NumLinhaDoc"), "2");
    f->GridLinhasDoc->setCurrentIndex(f->GridLinhasDoc->model()->index(0, 0));
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_Delete);
    EXPECT_EQ(f->Texto(F::cRef, 1), "M");
    EXPECT_EQ(f->Texto(F::cRef, 2), "C");
    EXPECT_EQ(f->ModoEcra(), 2);
    EXPECT_DOUBLE_EQ(f->TotalIliquido(), 13);

    // F5 sorts by kind and reference once confirmed; a refusal changes nothing.
    kvtest::dialogs().answer(2);
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_F5);
    EXPECT_EQ(f->Texto(F::cRef, 1), "M");
    kvtest::dialogs().answer(1);
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_F5);
    EXPECT_EQ(f->Texto(F::cRef, 1), "C");
    EXPECT_EQ(f->Texto(F::cRef, 2), "M");
    EXPECT_EQ(f->GridLinhasDoc->TextoCelula(0, "NumLinhaDoc"), "1");

    // A line deleted for good leaves the document and its totals.
    f->GridLinhasDoc->setCurrentIndex(f->GridLinhasDoc->model()->index(0, 0));
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_Delete);
    EXPECT_EQ(f->Texto(F::cRef, 1), "M");
    EXPECT_DOUBLE_EQ(f->TotalIliquido(), 10);
    QTest::keyClick(f->GridLinhasDoc, Qt::Key_Insert);
    EXPECT_EQ(f->Texto(F::cRef, 2), "M");

    // Saved closing the phase: number, stock, billed mark, lock, signature, printed.
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f->PressBotao(0);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"CONFIRMA ESTA OPERAÇÃO"}));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->ModoEcra(), 1);
    EXPECT_EQ(f->NumeroDocumento(), 1);
    EXPECT_EQ(numUltDoc(tSaidaQt), 1);
    EXPECT_EQ(stock(m), 96);
    EXPECT_EQ(stock(c), 50);
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1").arg(f->IdDocumento())), 1);
    EXPECT_EQ(valor(QString("SELECT NumLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1").arg(f->IdDocumento())), 2);
    EXPECT_EQ(valor(QString("SELECT TotIli FROM Documento WHERE IdDocumento = %1").arg(f->IdDocumento())), 10);
    EXPECT_EQ(valor(QString("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(f->IdDocumento())), 1);
    EXPECT_EQ(valor(QString("SELECT StatusOUT FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1);
    assinaturaVerifica(f->IdDocumento());
    EXPECT_EQ(impressos, QStringList({QString("PSQ|IdDocumento = %1|DOSSAIDA").arg(f->IdDocumento())}));
}

// Leaving a quantity cell tries the line's stock: a refusal tells its reason and marks the
// line; nothing of the trial stays. Escape and F12 of the form move the focus.
TEST_P(FrmDocumentoAutoTest, TentativaDeStockETeclas)
{
    exec(QString("UPDATE Produto SET StockNegativo = 0 WHERE IdProduto = %1").arg(m));
    auto f = abre(0);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_EQ(f->focusWidget(), f->Botao[6]);
    QTest::keyClick(f.get(), Qt::Key_F12);
    EXPECT_EQ(f->focusWidget(), f->GridLinhasDoc);
    const QString antes = retrato() + kvtest::CadaFalha::retrato(cn(), "Movimento");
    kvtest::dialogs().clear();
    edita(*f, 1, F::cQuant, "500");
    EXPECT_EQ(f->Texto(F::cErroStock, 1), "1");
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Registo de Documentos ");
    EXPECT_FALSE(kvtest::dialogs().calls[0].message.isEmpty());
    kvtest::gravaEcra(f.get(), "producao_documento_stock_recusado");
    edita(*f, 1, F::cQuant, "4");
    EXPECT_EQ(f->Texto(F::cErroStock, 1), "0");
    EXPECT_EQ(retrato() + kvtest::CadaFalha::retrato(cn(), "Movimento"), antes);
    EXPECT_EQ(cn().TransactionLevel(), 0);
    // With a change made, Escape offers the save.
    fechaEditores(*f);
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_EQ(f->focusWidget(), f->Botao[4]);
    // Enter at the form presses no button.
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Documento"), 0);
}

// The selection box and the gross value: unticking empties the quantity, ticking brings the
// proposed one back; a gross typed on a line with a quantity makes the unit price.
TEST_P(FrmDocumentoAutoTest, SeleccaoEIliquido)
{
    auto f = abre(0);
    widgets::GrelhaDV* g = f->GridLinhasDoc;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, F::cSel - 1));
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_EQ(f->Texto(F::cSel, 1), "0");
    EXPECT_EQ(f->Texto(F::cQuant, 1), "");
    EXPECT_EQ(f->Texto(F::cGrava, 1), "0");
    EXPECT_EQ(g->currentIndex().column(), F::cSel - 1);
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_EQ(f->Texto(F::cSel, 1), "1");
    EXPECT_EQ(f->Moeda(F::cQuant, 1), Currency(5));
    EXPECT_EQ(f->Texto(F::cGrava, 1), "1");

    g->Coluna("IliquidoLinhaDoc")->Visivel = true;
    g->Aplica();
    const double antes = f->TotalIliquido();
    const Currency velho = f->Moeda(F::cIliquido, 1);
    edita(*f, 1, F::cIliquido, "20");
    fechaEditores(*f);
    EXPECT_EQ(f->Moeda(F::cPvp, 1), Currency(4));
    EXPECT_EQ(f->Moeda(F::cIliquido, 1), Currency(20));
    EXPECT_EQ(f->Texto(F::cPvpRef, 1), "-1");
    EXPECT_DOUBLE_EQ(f->TotalIliquido(), antes - velho.toDouble() + 20);

    // F8 takes the quantity and opens the price of the same line.
    edita(*f, 2, F::cQuant, "2", Qt::Key_F8);
    EXPECT_EQ(f->Moeda(F::cQuant, 2), Currency(2));
    EXPECT_TRUE(f->Editor(F::cPvp)->isVisible());
    EXPECT_EQ(g->currentIndex().row(), 1);
    fechaEditores(*f);
}

// A header click sorts by reference once confirmed: a reference before a shorter one with the
// same start, the empty rows last.
TEST_P(FrmDocumentoAutoTest, OrdenaPorReferencia)
{
    for (const char* ref : {"B10", "A", "B1"}) entrada(fase, novoProduto(ref, 10, 1), 1);
    auto f = abre(0);
    ASSERT_EQ(f->NumLinhasDoc(), 5);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(1);
    emit f->GridLinhasDoc->CabecalhoColunaClick(1);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({QString("Ordenar Linhas do Documento por Referência.") + QChar(13)
                                                         + "(ATENÇÃO: Esta operação NÃO pode ser ANULADA)"}));
    QStringList refs;
    for (int r = 1; r <= 6; ++r) refs << f->Texto(F::cRef, r);
    EXPECT_EQ(refs, QStringList({"A", "B10", "B1", "C", "M", ""}));
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(f->GridLinhasDoc->TextoCelula(r - 1, "NumLinhaDoc"), QString::number(r));
    EXPECT_EQ(f->NumLinhas(), 20);

    // Five VAT rates typed in the lines (the rate column shown by the operator): the save is
    // refused with its message and nothing is written.
    widgets::ColunaGrelha* iva = f->GridLinhasDoc->Coluna("IVALinhaDoc");
    ASSERT_TRUE(iva);
    iva->Visivel = true;
    f->GridLinhasDoc->Aplica();
    const char* taxas[5] = {"0", "6", "13", "23", "5"};
    for (int r = 1; r <= 5; ++r) edita(*f, r, F::cIva, taxas[r - 1]);
    fechaEditores(*f);
    EXPECT_EQ(f->Moeda(F::cIva, 4), Currency(23));
    EXPECT_GT(f->Moeda(F::cTotIva, 4), Currency());
    const QString antes = retrato();
    kvtest::dialogs().clear();
    EXPECT_FALSE(f->ValidarGravarDocumento(false));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes."}));
    EXPECT_EQ(retrato(), antes);
    EXPECT_TRUE(f->isVisible());
}

// An entry of the phase on a larger screen, saved and concluding it, printed through the
// document print dispatch with the station's entry model (a listing here).
TEST_P(FrmDocumentoAutoTest, EntradaDaFaseConcluiAFase)
{
    conf.DocEntradaModelo = "LIS7";
    QStringList listagens;
    Brel2004Rotinas::setExecutorListagem([&](long numero, const QString& filtro, const QString&) {
        listagens << QString::number(numero) + "|" + filtro;
        return platform::Resultado();
    });
    // The phase's consumption first, as the entry values what the phase consumed.
    ASSERT_NO_FATAL_FAILURE(gravaConsumo());
    const QRect ecra = QGuiApplication::primaryScreen()->availableGeometry();
    auto f = abre(1, QSize(std::min(1280, ecra.width()), std::min(1024, ecra.height())));
    f->Imprime = nullptr;
    EXPECT_EQ(f->windowTitle(), "Material Produzido (PEQ)");
    EXPECT_EQ(f->Botao[0]->text(), "Gravar e Concluir");
    EXPECT_EQ(f->chkImp->text(), "Imprime");
    EXPECT_EQ(f->Texto(F::cRef, 1), "P");
    EXPECT_EQ(f->Moeda(F::cQuant, 1), Currency(2));
    semTeclasFora(*f, "producao_documento_entrada_grande");
    // Selecting all twice: emptied, then the proposed quantities back.
    f->SeleccionarTudo();
    EXPECT_EQ(f->Botao[5]->text(), "SEL TODAS");
    EXPECT_EQ(f->Texto(F::cQuant, 1), "");
    f->SeleccionarTudo();
    EXPECT_EQ(f->Botao[5]->text(), "ANULA SEL");
    EXPECT_EQ(f->Moeda(F::cQuant, 1), Currency(2));
    kvtest::dialogs().answer(6);
    f->PressBotao(0);
    EXPECT_FALSE(f->isVisible()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(numUltDoc(tEntradaQt), 1);
    EXPECT_EQ(stock(p), 2);
    EXPECT_EQ(valor(QString("SELECT StatusIN FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase)), 5);
    assinaturaVerifica(f->IdDocumento());
    Brel2004Rotinas::setExecutorListagem(nullptr);
    EXPECT_EQ(listagens, QStringList({QString("7|IdDocumento = %1").arg(f->IdDocumento())}));
}

// A print that fails after the save is told: the document stays saved, to be printed again.
TEST_P(FrmDocumentoAutoTest, ImpressaoFalhadaDitaDepoisDeGravar)
{
    ASSERT_NO_FATAL_FAILURE(gravaConsumo());
    conf.ImprimirDoc = 1;
    imprimeResposta = false;
    auto f = abre(1);
    ASSERT_EQ(f->chkImp->text(), "Imprime");
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f->PressBotao(0);
    EXPECT_EQ(kvtest::dialogs().messages(),
              QStringList({"CONFIRMA ESTA OPERAÇÃO", "DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO."}));
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_EQ(numUltDoc(tEntradaQt), 1);
}

// The print after the save meets the company's database lost (its connection ended): the box of
// that cause says the document stands and can be printed again, never to repeat what is stored.
TEST_P(FrmDocumentoAutoTest, BaseDeDadosPerdidaAoImprimirDizQueODocumentoFicouGravado)
{
    ASSERT_NO_FATAL_FAILURE(gravaConsumo());
    conf.ImprimirDoc = 1;
    auto f = abre(1);
    const QString chave = QStringLiteral("127.0.0.1:5999");
    const auto limpa = qScopeGuard([chave] { db::causa::limpa(chave); });
    // As the print's read on a connection the server ended tells it.
    f->Imprime = [chave](const Cls2004Numeracao&, const QString&, const QString&) {
        kvtest::baseDeDadosPerdidaAoImprimir(chave);
        return false;
    };
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f->PressBotao(0);
    EXPECT_EQ(numUltDoc(tEntradaQt), 1);
    const QString ditos = kvtest::dialogs().messages().join(u'|');
    EXPECT_FALSE(ditos.contains(QStringLiteral("repita"))) << ditos.toStdString();
    EXPECT_TRUE(ditos.contains(QStringLiteral("perdeu-se\rDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO."))) << ditos.toStdString();
}

// Refusals: each shows its message, answers false, keeps the screen open and writes nothing.
TEST_P(FrmDocumentoAutoTest, RecusasNaoEscrevemNada)
{
    struct Caso {
        const char* nome;
        std::function<void(F&)> prepara;
        QString mensagem;
        QString titulo;
    };
    const std::vector<Caso> casos{
        {"limite de crédito",
         [](F& f) {
             f.Credito().setFazControlo(1);
             f.Credito().LimiteCredito = Currency(1);
             f.Credito().CreditoEmUso = Currency(5);
         },
         "O Ordem de Produção Excedeu o limite de Crédito.", "CONTROLO DE CRÉDITO"},
        {"confirmação recusada", [](F&) { kvtest::dialogs().answer(7); }, "CONFIRMA ESTA OPERAÇÃO", "Documento de Produção"},
        {"fase bloqueada por outro posto",
         [this](F&) {
             exec(QString("UPDATE OrdemFase SET StatusOUT = 1 WHERE IdFase = %1").arg(fase));
             kvtest::dialogs().answer(6);
         },
         QString("Documento não Gravado.") + QChar(13) + "Falha ao colocar bloqueio na Fase.", "Registo de Documentos "},
    };
    const QString antes = retrato();
    for (const Caso& k : casos) {
        auto f = abre(0);
        kvtest::dialogs().clear();
        k.prepara(*f);
        EXPECT_FALSE(f->ValidarGravarDocumento(true)) << k.nome;
        ASSERT_FALSE(kvtest::dialogs().calls.empty()) << k.nome;
        EXPECT_EQ(kvtest::dialogs().calls.back().message, k.mensagem) << k.nome;
        EXPECT_EQ(kvtest::dialogs().calls.back().title, k.titulo) << k.nome;
        EXPECT_TRUE(f->isVisible()) << k.nome;
        EXPECT_EQ(retrato(), antes) << k.nome;
        exec(QString("UPDATE OrdemFase SET StatusOUT = 0 WHERE IdFase = %1").arg(fase));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 4"), 0);
}

// The engine failing under the save: the error box (it was the message box, as a refusal),
// once the unit is left; the screen stays open with its document and nothing is written.
TEST_P(FrmDocumentoAutoTest, FalhaDoMotorNaCaixaDeErro)
{
    const QString antes = retrato();
    auto f = abre(0);
    EXPECT_FALSE(gravaComFalha(*f, "SET Facturado = 1"));
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    const kvtest::RecordingDialogs::Call& c = kvtest::dialogs().calls.back();
    EXPECT_EQ(c.kind, "error");
    EXPECT_TRUE(c.message.startsWith(QString("Documento não Gravado.") + QChar(13))) << c.message.toStdString();
    EXPECT_FALSE(c.emUnidade);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(retrato(), antes);
}

// Open orders that do not read leave the credit limit unchecked: the error box with the
// engine's words, and nothing is saved, where the save went on as if there were none.
TEST_P(FrmDocumentoAutoTest, EncomendasIlegiveisNaoDeixamGravar)
{
    const QString antes = retrato();
    auto f = abre(0);
    f->Credito().setFazControlo(1);
    f->Credito().setControlaEncomendas(1);
    f->Credito().LimiteCredito = Currency(1000000);
    f->Credito().CreditoEmUso = Currency();
    EXPECT_FALSE(gravaComFalha(*f, "AS Pendente"));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << kvtest::dialogs().messages().join('|').toStdString();
    const kvtest::RecordingDialogs::Call& c = kvtest::dialogs().calls[0];
    EXPECT_EQ(c.kind, "error");
    EXPECT_EQ(c.message, "FALHA A CALCULAR ENCOMENDAS POR PROCESSAR");
    EXPECT_FALSE(c.description.isEmpty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(retrato(), antes);
}

// The order or the phase in a state without movements: the notice, mode 0, no lines, and a
// save asks for the order.
TEST_P(FrmDocumentoAutoTest, OrdemOuFaseSemMovimentos)
{
    const struct {
        const char* sql;
        const char* mensagem;
    } casos[] = {{"UPDATE OrdemProducao SET EstadoOrdem = 2", "ORDEM EM ESTADO QUE NÃO LHE PERMITE EFECTUAR MOVIMENTOS"},
                 {"UPDATE OrdemFase SET SituacaoFase = 3", "FASE EM SITUAÇÃO QUE NÃO LHE PERMITE EFECTUAR MOVIMENTOS"}};
    for (const auto& k : casos) {
        exec(k.sql);
        kvtest::dialogs().clear();
        auto f = abre(0);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList({QString::fromUtf8(k.mensagem)}));
        EXPECT_EQ(f->ModoEcra(), 0);
        EXPECT_EQ(f->Texto(F::cRef, 1), "");
        EXPECT_FALSE(f->ValidarGravarDocumento(false));
        EXPECT_EQ(kvtest::dialogs().messages().last(), QString("Operação Impossivel.") + QChar(13) + "Tem de Seleccionar Ordem de Produção.");
        exec("UPDATE OrdemProducao SET EstadoOrdem = 1");
        exec("UPDATE OrdemFase SET SituacaoFase = 2");
    }
}

// The exit's document type not found: the notice says so in words, not by a code.
TEST_P(FrmDocumentoAutoTest, TipoDeDocumentoEmFaltaDitoPorPalavras)
{
    config::ConfigBase& k = config::configBase();
    const QString codigo = k.DocOutQt;
    k.DocOutQt = "NAOHA";
    kvtest::dialogs().clear();
    auto f = abre(0);
    k.DocOutQt = codigo;
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Tipo de Documento não existe."}));
    EXPECT_FALSE(f->ValidarGravarDocumento(false));
}

// The save pressed on the screen with each of its statements failed in turn: a closing exit
// and a closing entry either write whole or leave nothing.
TEST_P(FrmDocumentoAutoTest, FalhaEmCadaInstrucaoDaGravacao)
{
    // A page big enough that a save never proposes the phase again; both types post to the
    // order's current account.
    exec("UPDATE TipoDocumento SET NLinhasTipoDoc = 50, TipoCCDoc = 1");
    kvtest::CadaFalha falhas(cn());
    falhas.tabelas = {"OrdemProducao", "OrdemFase", "OrdemFase_In", "OrdemFase_Out", "Produto", "ArmProd", "Movimento",
                      "Documento", "LinhaDocumento", "TipoDocumento", "NumeraDoc", "CCorrente"};
    falhas.so = &cn();
    falhas.toleradas = "InfoBase";
    falhas.ignoradas = {"IdMov", "IdDocumento", "IdLinhaDoc", "InsertDate", "HoraCarga", "HoraDescarga", "SAFT_Assinatura", "IdDocQtMov",
                        "IdLinDocQtMov", "IdDocValMov", "IdLinDocValMov", "IdDocOrigem", "IdLinOrigem", "IdCC"};
    for (short direccao : {0, 1}) {
        if (direccao == 1 && valor("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 4") == 0) {
            // The entry values what the phase consumed: the exit stands first.
            auto s = abre(0);
            kvtest::dialogs().answer(6);
            ASSERT_TRUE(s->ValidarGravarDocumento(false)) << kvtest::dialogs().messages().join('|').toStdString();
        }
        auto f = abre(direccao);
        falhas.escrita = [&] {
            kvtest::dialogs().answers.clear();
            kvtest::dialogs().answer(6);
            return f->ValidarGravarDocumento(true);
        };
        EXPECT_GT(falhas.corre(), 5) << direccao;
        if (HasFailure()) return;
    }
}

// An exit saved from the screen as the operator left it: a linear-unit line measured in the
// dialog (F7), a VAT rate typed on the other; every column the save names is read back, with
// the VAT summary, the order's current-account entry, the stock movements, the phase's lock
// and the progress bar's steps.
TEST_P(FrmDocumentoAutoTest, GravacaoGuardaOQueOEcraConstruiu)
{
    exec(QString("UPDATE Produto SET UnidLinProduto = 1, DescUniLinProduto = 'Barras', DimXProduto = 2 WHERE IdProduto = %1").arg(m));
    exec(QString("UPDATE TipoDocumento SET TipoCCDoc = 1, NLinhasTipoDoc = 50 WHERE IdTipoDoc = %1").arg(tSaidaQt));
    auto f = abre(0);
    ASSERT_EQ(f->Texto(F::cUsaLinear, 1), "1");
    // F7 on the quantity: 3 bars of 1.5.
    kvtest::servicos().janela = [](QObject& j) {
        auto* d = qobject_cast<frmUnidLinear*>(&j);
        if (!d) return int(QDialog::Rejected);
        d->show();
        d->EcrValor[0]->setText("3");
        d->EcrValor[1]->setText("1,5");
        d->Ok();
        return int(QDialog::Accepted);
    };
    fechaEditores(*f);
    widgets::GrelhaDV* g = f->GridLinhasDoc;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, F::cQuant - 1));
    QTest::keyClick(g, Qt::Key_F2); // a linear-unit line's quantity opens the dialog
    QTest::keyClick(f->Editor(F::cQuant), Qt::Key_Return);
    kvtest::servicos().janela = nullptr;
    fechaEditores(*f);
    EXPECT_EQ(f->Moeda(F::cQuant, 1), Currency::fromText("4.5"));
    EXPECT_EQ(f->Moeda(F::cNumElem, 1), Currency(3));
    EXPECT_EQ(f->Moeda(F::cDimX, 1), Currency::fromText("1.5"));
    // Line 2: 2 of C at 1.50 with 23% VAT.
    g->Coluna("IVALinhaDoc")->Visivel = true;
    g->Aplica();
    edita(*f, 2, F::cPvp, "1,5");
    edita(*f, 2, F::cQuant, "2");
    edita(*f, 2, F::cIva, "23");
    fechaEditores(*f);
    ASSERT_EQ(f->Moeda(F::cTotIva, 2), Currency::fromText("0.69"));

    QList<int> passos;
    QObject::connect(f->Barra, &QProgressBar::valueChanged, f.get(), [&](int v) { passos << v; });
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f->PressBotao(0);
    ASSERT_FALSE(f->isVisible()) << kvtest::dialogs().messages().join('|').toStdString();
    const qint32 id = f->IdDocumento();
    // The bar, one step a part of the save: header, the 50 rows, stock, account, mark.
    EXPECT_EQ(passos.mid(1, 5), QList<int>({1, 51, 101, 102, 103}));
    const db::Recordset d = cn().Query("SELECT * FROM Documento WHERE IdDocumento = ?", {id});
    ASSERT_FALSE(d.Eof());
    const QString hoje = dia.toString("yyyy-MM-dd");
    const std::vector<std::pair<const char*, QString>> cabecalho{
        {"TipoDestDocumento", "4"}, {"NumDocumento", "1"}, {"IDTipoDoc", QString::number(tSaidaQt)}, {"IDEntidade", QString::number(ordem)},
        {"NomeCliente", "Mesa de pinho"}, {"MoradaCliente", ""}, {"NContribuinteCliente", ""}, {"DataEmiDocumento", hoje},
        {"DataVencDocumento", hoje}, {"DataCarga", hoje}, {"DataDescarga", hoje}, {"LocalCarga", ""}, {"DescPagDocumento", ""},
        {"NDiasPagDocumento", "0"}, {"Facturado", "1"}, {"TotIli", "12"}, {"TotDesc", "0"}, {"TotIva", "0.69"}, {"TotDoc", "12.69"},
        {"TotDocEuros", "12.69"}, {"IsentoIva", "0"}, {"MoedaDocumento", "1"}, {"RefExtDocumento", ""}, {"RefIntDocumento", ""},
        {"ControloUser", "TESTE"}, {"ControloData", hoje}, {"ObsDoc", ""}, {"IdArmazemRef", QString::number(a1)},
        {"IdVendedor", QString::number(fase)}, {"TotIliMd", "0"}, {"TotDocMd", "0"}, {"IncIva1Md", "0"}, {"ValIva1Md", "0"},
        {"NumSeqEntidadeDoc", "0"}, {"TotalComiDoc", "0"}, {"PagasComiDoc", "0"}, {"PesoTotDoc", "0"}};
    const auto numero = [](const QString& t) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        // Dates are compared by their day.
        return ok ? QString::number(v) : t.size() > 10 && t[4] == u'-' ? t.left(10) : t;
    };
    for (const auto& [col, esperado] : cabecalho) EXPECT_EQ(numero(d.Text(col).trimmed()), esperado) << col;
    // The hours the clock gave the header, without the quotes.
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d{1,2}$").match(d.Text("HoraCarga")).hasMatch()) << d.Text("HoraCarga").toStdString();
    // The VAT summary: 0% on 9.00 and 23% on 3.00 with 0.69; its bases and VAT are the totals.
    std::map<double, std::pair<double, double>> grupos;
    Currency bases, iva;
    for (int k = 1; k <= 4; ++k) {
        const Currency b = d.Cur(QString("IncIva%1").arg(k)), v = d.Cur(QString("ValIva%1").arg(k));
        if (b != Currency()) grupos[d.Cur(QString("Iva%1").arg(k)).toDouble()] = {b.toDouble(), v.toDouble()};
        bases += b;
        iva += v;
    }
    EXPECT_EQ(grupos, (std::map<double, std::pair<double, double>>{{0, {9, 0}}, {23, {3, 0.69}}}));
    EXPECT_EQ(bases + iva, d.Cur("TotDoc"));
    EXPECT_EQ(iva, d.Cur("TotIva"));

    db::Recordset l = cn().Query("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc", {id});
    ASSERT_EQ(l.RecordCount(), 2);
    const std::vector<std::vector<std::pair<const char*, QString>>> linhas{
        {{"IDProduto", QString::number(m)}, {"RefProduto", "M"}, {"QuantLinhaDoc", "4.5"}, {"NumElemLinhaDoc", "3"}, {"DimXLinhaDoc", "1.5"},
         {"PVPLinhadoc", "2"}, {"IliquidoLinhaDoc", "9"}, {"LiquidoLinhaDoc", "9"}, {"IvaLinhaDoc", "0"}, {"NumLinhaDoc", "1"},
         {"QtRealLinhaDoc", "5"}, {"FactorLinhaDoc", "0"}, {"IdArmazemLinhaDoc", QString::number(a1)}, {"ControloUser", "TESTE"},
         {"DtLimiteEncLinhaDoc", hoje}, {"PvpLinhaDocMd", "0"}, {"LiquidoLinhaDocMd", "0"}, {"QuantGastaLinhaDoc", "0"},
         {"ProcLinhaDoc", "0"}, {"FoiResLinhaDoc", "0"}, {"QtProcOrigem", "0"}},
        {{"IDProduto", QString::number(c)}, {"RefProduto", "C"}, {"QuantLinhaDoc", "2"}, {"NumElemLinhaDoc", "0"}, {"PVPLinhadoc", "1.5"},
         {"IliquidoLinhaDoc", "3"}, {"LiquidoLinhaDoc", "3"}, {"IvaLinhaDoc", "23"}, {"TotIvaLinhaDoc", "0.69"}, {"NumLinhaDoc", "2"},
         {"QtRealLinhaDoc", "3"}, {"FactorLinhaDoc", "0"}, {"ValComiLinhaDoc", "0"}, {"TotIvaLinhaDocMd", "0"}}};
    for (const auto& linha : linhas) {
        for (const auto& [col, esperado] : linha) EXPECT_EQ(numero(l.Text(col).trimmed()), esperado) << col << " line " << l.Text("NumLinhaDoc").toStdString();
        l.MoveNext();
    }

    // The order's current-account entry for the document's total; no supplier's totals move.
    const db::Recordset cc = cn().Query("SELECT * FROM CCorrente WHERE IdDocumento = ?", {id});
    ASSERT_EQ(cc.RecordCount(), 1);
    EXPECT_EQ(cc.Long("TipoEntidadeCC"), 4);
    EXPECT_EQ(cc.Long("IdEntidade"), ordem);
    EXPECT_EQ(cc.Cur("ValorDebCC"), Currency::fromText("12.69"));
    EXPECT_EQ(cc.Long("IdVendedorCC"), fase);
    // The stock movements of the two lines, with the phase as their control phase.
    EXPECT_EQ(stock(m), 100 - 4.5);
    EXPECT_EQ(stock(c), 48);
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = %1").arg(id)), 2);
    EXPECT_EQ(valor(QString("SELECT SUM(QtOutMov) FROM Movimento WHERE IdDocQtMov = %1").arg(id)), 6.5);
    EXPECT_EQ(valor(QString("SELECT StatusOUT FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1);
    assinaturaVerifica(id);
}

// The production terminal's phases list: the phase in production, its consumption opened on the
// document screen with the phase's material and saved there; a phase without movements is not
// offered; states and situations by their names, the chosen row kept as the list is read again.
TEST_P(FrmDocumentoAutoTest, FasesDaProducaoAbremODocumento)
{
    const qint32 nova = insere("OrdemProducao", "IdOrdem", {{"CodOrdem", "OP2"}, {"DescOrdem", "Banco"}, {"EstadoOrdem", 0}});
    const qint32 faseNova = novaFase(nova, 1);
    entrada(faseNova, m, 1);
    saida(faseNova, p, 1);
    frmFasesProducao l(nullptr, &cn());
    ASSERT_EQ(l.Lista->rowCount(), 2);
    EXPECT_EQ(l.Lista->item(0, 0)->text(), "OP1");
    EXPECT_EQ(l.Lista->item(0, 7)->text().toInt(), fase);
    // A supervisor confirms the new order: it and its phase can then take movements.
    l.Lista->selectRow(1);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    l.btConfirmar->click();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Confirmar a ordem OP2 e agendar as suas fases?"}));
    EXPECT_EQ(valor(QString("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = %1").arg(nova)), 1);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(faseNova)), 1);
    // Told by name, the confirmed order's row still the chosen one after the list is read again.
    EXPECT_EQ(l.Lista->item(1, 4)->text(), "Confirmada");
    EXPECT_EQ(l.Lista->item(1, 5)->text(), "Agendada");
    EXPECT_EQ(l.Lista->currentRow(), 1);
    // A second confirmation is refused.
    kvtest::dialogs().clear();
    EXPECT_FALSE(l.ConfirmaOrdem());
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"A ordem de produção já foi confirmada."}));

    QStringList vistos;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* d = qobject_cast<F*>(&j);
        if (!d) return int(QDialog::Rejected);
        d->show();
        QCoreApplication::processEvents();
        vistos << d->windowTitle() << d->Texto(F::cRef, 1);
        kvtest::dialogs().answer(6);
        d->PressBotao(4);
        return int(QDialog::Accepted);
    };
    l.Lista->selectRow(0);
    l.btConsumos->click();
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(vistos, QStringList({"Consumo de Material (PSQ)", "M"}));
    EXPECT_EQ(numUltDoc(tSaidaQt), 1);
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 4 AND IdVendedor = %1").arg(fase)), 1);
}

// The linear-unit dialog: elements times one to three measures, zero totals refused.
TEST_P(FrmDocumentoAutoTest, DialogoUnidadeLinear)
{
    exec(QString("INSERT INTO ProdutoLinear (IdProduto, NumElemProduto, DimXProduto, DimYProduto, DimZProduto) VALUES (%1, 4, 2.4, 0, 0)").arg(m));
    frmUnidLinear d;
    d.AdoCn = &cn();
    d.ProdutoID = m;
    d.DescUnidade = "M";
    d.DescUnidadeLinear = "Barras";
    d.Titulo = "Saída do produto M";
    const struct {
        short tipo;
        const char* valores[4];
        bool ok;
        double total;
    } casos[] = {{1, {"3", "2,5", "0", "0"}, true, 7.5},
                 {1, {"3", "0", "0", "0"}, false, 0},
                 {2, {"2", "1,5", "0", "0"}, false, 0},
                 {3, {"2", "1,5", "2", "0,5"}, true, 3}};
    for (const auto& k : casos) {
        kvtest::dialogs().clear();
        d.TipoUnidLinear = k.tipo;
        d.vQtTotal = 0;
        d.show();
        EXPECT_EQ(d.EcrValor[3]->isVisible(), k.tipo > 2);
        for (int i = 0; i < 4; ++i) {
            d.EcrValor[size_t(i)]->setText(QString::fromUtf8(k.valores[i]));
        }
        if (k.tipo == 3) kvtest::gravaEcra(&d, "producao_unidade_linear");
        d.Ok();
        EXPECT_EQ(d.bOk, k.ok) << k.tipo;
        EXPECT_DOUBLE_EQ(d.vQtTotal, k.total) << k.tipo;
        EXPECT_EQ(d.isVisible(), !k.ok);
        if (!k.ok) { EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Nenhuma das medidas por ter o valor ZERO!"})); }
        d.hide();
    }
    // A recorded piece copies its measures.
    d.TipoUnidLinear = 1;
    d.show();
    ASSERT_EQ(d.GridEX1->LinhasDados(), 1);
    d.CopiaPeca(0);
    EXPECT_EQ(d.EcrValor[1]->Valor(), 2.4);
    d.EcrValor[0]->setText("2");
    d.Ok();
    EXPECT_DOUBLE_EQ(d.vQtTotal, 4.8);
    EXPECT_EQ(d.DimensaoX, Currency::fromText("2.4"));
}

KV_ON_BOTH_ENGINES(FrmDocumentoAutoTest);

} // namespace
