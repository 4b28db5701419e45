#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/ui/FrmQtNumero.h"
#include "production/ProducaoDb.h"
#include "production/ui/frmStopProd.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace {

// Customer order NE 57 with two positions in production: OP1 missing 10 P, OP2 missing 2 P.
class FrmStopProdTest : public kvtest::ProducaoDb {
protected:
    void SetUp() override
    {
        ProducaoDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        encomenda = insere("Documento", "IdDocumento", {{"IdTipoDoc", tSaidaQt}, {"NumDocumento", 57}, {"TxtNumDocumento", "NE 57"},
                                                         {"NomeCliente", "Móveis Lda"}, {"DataCarga", "2024-05-20"}, {"Facturado", 1}});
        exec(QString("UPDATE OrdemProducao SET TipoDestOrdem = 2, IdEntidade = %1, CodOrdem = 'E00000057-01.00'").arg(encomenda));
        const qint32 o2 = insere("OrdemProducao", "IdOrdem", {{"CodOrdem", "E00000057-02.00"}, {"DescOrdem", "Banco de pinho"}, {"EstadoOrdem", 0},
                                                               {"TipoDestOrdem", 2}, {"IdEntidade", encomenda}});
        const qint32 f2 = novaFase(o2, 1);
        entrada(f2, m, 1);
        saida(f2, p, 2);
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 5, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
        const qint32 o1 = ordem;
        ordem = o2;
        ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, f2, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 1, 2, f2, &msg)) << msg.toStdString();
        ordem = o1;
    }
    // Answers the numeric pad with the digits given, then Validar.
    static void teclado(const char* digitos)
    {
        const std::string d = digitos;
        kvtest::quandoModal([d](QWidget* w) {
            auto* pad = qobject_cast<FrmQtNumero*>(w);
            if (!pad) return;
            for (char c : d) pad->Tecla(c == '.' ? 10 : c - '0');
            pad->Tecla(12);
        });
    }
    void semTeclasFora(frmStopProd& f, const QString& nome)
    {
        const QStringList fora = kvtest::teclasFora(&f);
        EXPECT_TRUE(fora.isEmpty()) << fora.join("\n").toStdString();
        kvtest::gravaEcra(&f, nome);
    }
    double docs() { return valor("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 4"); }
    qint32 encomenda = 0;
};

TEST_P(FrmStopProdTest, RegistaUmaPosicaoEDepoisTodas)
{
    frmStopProd f(nullptr, &cn());
    f.resize(800, 600);
    f.show();
    EXPECT_EQ(f.LblTitulo->text(), " ENCOMENDAS PARA CONCLUSÃO");
    ASSERT_EQ(f.GridDados->LinhasCount(), 1);
    EXPECT_EQ(f.ValorColuna("TxtNumDocumento"), "NE 57");
    EXPECT_FALSE(f.Botao[6]->isVisibleTo(&f));
    semTeclasFora(f, "producao_conclusao_encomendas");

    f.PressBotao(5);
    EXPECT_EQ(f.Modo(), 2);
    EXPECT_EQ(f.LblTitulo->text(), " NE 57");
    ASSERT_EQ(f.GridDados->LinhasCount(), 2);
    f.ProcuraPosicao(Currency(2));
    EXPECT_EQ(f.ValorColuna("CodOrdem"), "E00000057-02.00");
    f.PressBotao(0);
    EXPECT_EQ(f.ValorColuna("CodOrdem"), "E00000057-01.00");
    semTeclasFora(f, "producao_conclusao_posicoes");

    teclado("4");
    f.PressBotao(6);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Processo concluído com sucesso"}));
    EXPECT_EQ(docs(), 2);
    EXPECT_EQ(valor(QString("SELECT EstadoOrdem FROM OrdemProducao WHERE IdOrdem = %1").arg(ordem)), 3);

    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f.PressBotao(7);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Confirma a conclusão de todas as posições?", "Processo concluído com sucesso."}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdemProducao WHERE EstadoOrdem = 5"), 2);
    EXPECT_EQ(f.Modo(), 1);
    EXPECT_EQ(f.GridDados->LinhasCount(), 0);
}

// A statement failed under the completion is the engine's failure: told in the error box (which
// logs it), not as a refusal, and nothing of the unit stays.
TEST_P(FrmStopProdTest, FalhaDoMotorNaCaixaDeErro)
{
    frmStopProd f(nullptr, &cn());
    f.resize(800, 600);
    f.show();
    f.PressBotao(5);
    f.ProcuraPosicao(Currency(1));
    ASSERT_EQ(f.ValorColuna("CodOrdem"), "E00000057-01.00");
    kvtest::dialogs().clear();
    teclado("4");
    db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO LinhaDocumento"), &cn());
    f.PressBotao(6);
    const bool disparou = db::FaultInjection::fired();
    db::FaultInjection::clear();
    ASSERT_TRUE(disparou);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << kvtest::dialogs().messages().join("\n").toStdString();
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith("FALHA AO INSERIR Linhas no Documento")) << kvtest::dialogs().calls[0].message.toStdString();
    EXPECT_EQ(docs(), 0);
    EXPECT_EQ(numUltDoc(tSaidaQt), 0);
}

TEST_P(FrmStopProdTest, RecusasEEcraMaior)
{
    frmStopProd f(nullptr, &cn());
    const QRect ecra = QGuiApplication::primaryScreen()->availableGeometry();
    f.resize(std::min(1280, ecra.width()), std::min(1024, ecra.height()));
    f.show();
    f.GridDados->clearSelection();
    f.GridDados->setCurrentIndex(QModelIndex());
    f.PressBotao(5);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Encomenda não seleccionada"}));
    f.ProcuraEncomenda(58);
    EXPECT_EQ(f.StatusBar1->currentMessage(), "Encomenda nº 58 não foi encontrada.");
    f.ProcuraEncomenda(57);
    EXPECT_EQ(f.StatusBar1->currentMessage(), "Encontrou a encomenda nº 57");
    f.PressBotao(5);
    kvtest::dialogs().clear();
    teclado("11");
    f.PressBotao(6);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Quantidade produzida superior à esperada."}));
    EXPECT_EQ(docs(), 0);
    semTeclasFora(f, "producao_conclusao_grande");
    f.PressBotao(4);
    EXPECT_EQ(f.Modo(), 1);
}

KV_ON_BOTH_ENGINES(FrmStopProdTest);

} // namespace
