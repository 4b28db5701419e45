/*
 * Drives the production section screen through its numbered buttons and checks each outcome both
 * on the screen and by SQL. The fixture prepares one confirmed customer order and one closed
 * group, so the list of each kind starts with a single row to put into production. Dialog answers
 * are queued before the press that asks for them, and the recorder keeps what was asked. The first
 * test follows both successful paths; the second makes the group's start fail and checks that
 * nothing of it stays.
 */
#include "production/ProducaoDb.h"
#include "production/ui/frmBaseProd.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/GrelhaDV.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// OP1 confirmed for customer order NE 57 with its phase scheduled; OP2 confirmed, scheduled
// and in the closed group G1.
class FrmBaseProdTest : public kvtest::ProducaoDb {
protected:
    void SetUp() override
    {
        ProducaoDb::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts below would run on a fixture that is not ready.
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        encomenda = insere("Documento", "IdDocumento", {{"IdTipoDoc", tSaidaQt}, {"NumDocumento", 57}, {"TxtNumDocumento", "NE 57"},
                                                         {"NomeCliente", "Móveis Lda"}, {"DataCarga", "2024-05-20"}, {"Facturado", 1}});
        // With no WHERE, this touches every order: it must run before OP2 is inserted, or OP2
        // would be tied to the customer order too.
        exec(QString("UPDATE OrdemProducao SET TipoDestOrdem = 2, IdEntidade = %1").arg(encomenda));
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
        grupo = insere("PrdGrupo", "IdGrupo", {{"CodGrupo", "G1"}, {"DescGrupo", "Semana 19"}, {"ActivoGrupo", 1}});
        // OP2 is written directly in state 1 and its phase in situation 1, without the state
        // changes that OP1 goes through above.
        const qint32 o2 = insere("OrdemProducao", "IdOrdem", {{"CodOrdem", "OP2"}, {"DescOrdem", "Banco"}, {"EstadoOrdem", 1}, {"IdGrupo", grupo}});
        f2 = novaFase(o2, 1, 1);
        entrada(f2, m, 1);
        saida(f2, p, 1);
        exec(QString("INSERT INTO PrdGrupoDetail (IdOrdem, IdGrupo) VALUES (%1, %2)").arg(o2).arg(grupo));
    }
    void semTeclasFora(frmBaseProd& f, const QString& nome)
    {
        // An expectation does not stop the test, so the screen is still captured when keys fall
        // outside.
        const QStringList fora = kvtest::teclasFora(&f);
        EXPECT_TRUE(fora.isEmpty()) << fora.join("\n").toStdString();
        kvtest::gravaEcra(&f, nome);
    }
    qint32 encomenda = 0, grupo = 0, f2 = 0;
};

TEST_P(FrmBaseProdTest, EncomendaEGrupoEmProducao)
{
    frmBaseProd f(nullptr, &cn());
    f.resize(800, 600);
    f.show();
    EXPECT_EQ(f.LblTitulo->text(), " TIPO DE TRABALHO ");
    ASSERT_EQ(f.GridDados->LinhasCount(), 2);
    EXPECT_FALSE(f.Botao[6]->isVisibleTo(&f));
    semTeclasFora(f, "producao_seccao_tipos");
    EXPECT_EQ(f.ValorColuna("Codigo"), "1");
    f.PressBotao(5);
    EXPECT_EQ(f.Modo(), 2);
    EXPECT_EQ(f.LblTitulo->text(), " ENCOMENDAS CONFIRMADAS ");
    ASSERT_EQ(f.GridDados->LinhasCount(), 1);
    semTeclasFora(f, "producao_seccao_encomendas");
    kvtest::dialogs().answer(7); // No: nothing starts
    f.PressBotao(6);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1);
    kvtest::dialogs().answer(6);
    f.PressBotao(6);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase)), 2);
    EXPECT_EQ(f.GridDados->LinhasCount(), 0); // its order is in production now

    // Back to the list of work types, where the next two presses pick and open another row.
    f.PressBotao(4);
    f.PressBotao(3); // GRUPOS is the last row
    f.PressBotao(5);
    EXPECT_EQ(f.LblTitulo->text(), " GRUPOS FECHADOS ");
    ASSERT_EQ(f.GridDados->LinhasCount(), 1);
    EXPECT_EQ(f.ValorColuna("CodGrupo"), "G1");
    semTeclasFora(f, "producao_seccao_grupos");
    kvtest::dialogs().answer(6);
    f.PressBotao(6);
    // Starting the group moves it from 1 to 2 and its order's phase from situation 1 to 2, which
    // empties the list.
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 2);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(f2)), 2);
    EXPECT_EQ(f.GridDados->LinhasCount(), 0);
}

TEST_P(FrmBaseProdTest, FalhaDesfazEEcraMaior)
{
    exec(QString("DELETE FROM OrdemFase_Out WHERE IdFase = %1").arg(f2)); // its phase cannot enter production
    frmBaseProd f(nullptr, &cn());
    const QRect ecra = QGuiApplication::primaryScreen()->availableGeometry();
    f.resize(std::min(1280, ecra.width()), std::min(1024, ecra.height()));
    f.show();
    f.PressBotao(3);
    f.PressBotao(5);
    kvtest::dialogs().answer(6);
    f.PressBotao(6);
    // Call 0 is the confirmation and call 1 the error; the assertion stops the test before an
    // index past the end.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 2u);
    EXPECT_EQ(kvtest::dialogs().calls[1].title, "Erro no grupo de Produção");
    EXPECT_EQ(kvtest::dialogs().calls[1].message, "Falha ao alterar estado da ordem [OP2]\r\n(FASE SEM SAÍDAS DEFINIDAS)");
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 1); // rolled back
    EXPECT_EQ(f.GridDados->LinhasCount(), 1);
    semTeclasFora(f, "producao_seccao_grande");
    f.GridDados->clearSelection();
    // In Qt, clearing the selection leaves the current index in place, so both are reset to have
    // no row chosen.
    f.GridDados->setCurrentIndex(QModelIndex());
    kvtest::dialogs().clear();
    f.PressBotao(6);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"Grupo não seleccionado ou é inválido."}));
}

KV_ON_BOTH_ENGINES(FrmBaseProdTest);

} // namespace
