/*
 * Lists the phases of production orders in state 0, 1 or 3 and acts on the selected row: it opens
 * the stock document of that phase, or confirms its order and schedules the phases. The
 * constructor settles the connection, loads the station settings, builds the table and fills it
 * through CarregaLista. AbreDocumento and ConfirmaOrdem read the row by column number, so the
 * headers, the query's field list and those numbers must stay in step. Both reload the list once
 * they have done their work, because the states shown may have changed.
 */
#include "production/ui/frmFasesProducao.h"

#include "production/ui/VistasProducao.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "production/ClsAutoDocProd.h"
#include "production/ui/frmDocumentoAuto.h"
#include "pos/ui/frmRecolha.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kTituloFases = QStringLiteral("Documentos de Produção");
}

frmFasesProducao::frmFasesProducao(QWidget* parent, db::Connection* cn) : QDialog(parent), cn_(cn)
{
    setWindowTitle(kTituloFases);
    ClsAutoDocProd::RegistaValorizacao();
    // With no connection given the form opens one and owns it through propria_; cn_ merely points
    // at the one in use. A connection passed in stays the caller's and must outlive the form.
    if (!cn_) {
        propria_ = LigacaoProducao();
        cn_ = propria_.get();
    }
    PostoRecolha.AdoCn = cn_;
    // Without the file the station keeps its defaults; a number it cannot read is told.
    if (const platform::ResultadoDe<QStringList> cfg = PostoRecolha.CarregaConfiguracoes(); cfg)
        for (qsizetype i = 0; i < cfg->size(); ++i) DV2004RotinasBase::MostraErro(QStringLiteral("Load Conf"), 0);
    // The column order is a contract: AbreDocumento reads 0 to 3, 6 and 7, and ConfirmaOrdem reads
    // 0, 6 and 8. A column inserted in the middle would shift them, and a phase id could then be
    // taken for an order id.
    Lista = NovaListaProducao(this,
                              {QStringLiteral("Ordem"), QStringLiteral("Designação"), QStringLiteral("Fase"), QStringLiteral("Descrição"),
                               QStringLiteral("Estado"), QStringLiteral("Situação"), QStringLiteral("IdOrdem"), QStringLiteral("IdFase"),
                               QStringLiteral("EstadoOrdem")},
                              6);
    Lista->setAccessibleName(QStringLiteral("Fases"));
    btConsumos = new QPushButton(QStringLiteral("Consumos"), this);
    btProducao = new QPushButton(QStringLiteral("Produção"), this);
    btConfirmar = new QPushButton(QStringLiteral("Confirmar Ordem"), this);
    // The right is read once, when the form is built; ConfirmaOrdem tests it again because it is
    // public and can be called without the button.
    btConfirmar->setEnabled(users::userFact().Supervisor);
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    connect(btConfirmar, &QPushButton::clicked, this, [this] { ConfirmaOrdem(); });
    connect(btConsumos, &QPushButton::clicked, this, [this] { AbreDocumento(0); });
    connect(btProducao, &QPushButton::clicked, this, [this] { AbreDocumento(1); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    PoeListaEBotoes(this, Lista, {btConsumos, btProducao, btConfirmar, btFechar});
    CarregaLista();
}

frmFasesProducao::~frmFasesProducao() = default;

// Gives one row per phase, so an order with three phases takes three rows and an order without
// phases does not appear. The WHERE keeps states 0, 1 and 3 only, although the CASE can name the
// others too.
void frmFasesProducao::CarregaLista()
{
    // The order's state and the phase's situation by their names; the state's number stays
    // (hidden) for the confirmation.
    EncheListaProducao(Lista, cn_,
                       QStringLiteral("SELECT O.IdOrdem, O.CodOrdem, O.DescOrdem, F.IdFase, F.NumFase, F.DescFase, O.EstadoOrdem, "
                                      "CASE O.EstadoOrdem WHEN 0 THEN 'Aberta' WHEN 1 THEN 'Confirmada' WHEN 2 THEN 'Anulada' WHEN 3 THEN 'Em produção' "
                                      "WHEN 4 THEN 'Suspensa' WHEN 5 THEN 'Encerrada' WHEN 6 THEN 'Interrompida' END AS NomeEstado, "
                                      "CASE F.SituacaoFase WHEN 0 THEN 'Lançada' WHEN 1 THEN 'Agendada' WHEN 2 THEN 'Em produção' WHEN 3 THEN 'Terminada' "
                                      "WHEN 4 THEN 'Parada' WHEN 5 THEN 'Concluída' END AS NomeSituacao "
                                      "FROM OrdemFase AS F INNER JOIN OrdemProducao AS O ON F.IdOrdem = O.IdOrdem WHERE O.EstadoOrdem IN (0, 1, 3) "
                                      "ORDER BY O.CodOrdem, F.NumFase"),
                       {"CodOrdem", "DescOrdem", "NumFase", "DescFase", "NomeEstado", "NomeSituacao", "IdOrdem", "IdFase", "EstadoOrdem"}, kTituloFases, 7);
}

void frmFasesProducao::AbreDocumento(short tipoMovimento)
{
    const int r = Lista->currentRow();
    if (r < 0) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("TEM DE DEFINIR A FASE."), kTituloFases, 1);
        return;
    }
    // A cell without an item reads as empty text, which toInt turns into 0.
    const auto t = [&](int c) { return Lista->item(r, c) ? Lista->item(r, c)->text() : QString(); };
    // A connection given by the caller is passed on to the document screen; when this form opened
    // its own, the screen gets null instead.
    frmDocumentoAuto f(this, propria_ ? nullptr : cn_); // its own connection, as the picker has
    f.mClsConf = &PostoRecolha;
    f.TipoMovimento = tipoMovimento;
    f.OrdemProdID = t(6).toInt();
    f.OrdemFaseID = t(7).toInt();
    f.OrdemFaseNumero = short(t(2).toInt());
    f.OrdemFaseCodigo = t(2);
    f.OrdemFaseNome = t(3);
    f.OrdemProdCodigo = t(0);
    f.OrdemProdNome = t(1);
    // The row's values must be set before this call, and Recusada is meaningful only after it.
    f.Carrega();
    // A refused order or phase was said why: no empty document screen after it.
    if (!f.Recusada) base::servicos().executaJanela(f);
    CarregaLista();
}

bool frmFasesProducao::ConfirmaOrdem()
{
    const int r = Lista->currentRow();
    if (r < 0 || !users::userFact().Supervisor) return false;
    const qint32 ordem = Lista->item(r, 6)->text().toInt();
    // The test uses the state number from the last column and not its name. Only 0 goes on: a row
    // in state 1 or 3 gets the message and nothing is written.
    if (Lista->item(r, 8)->text().toInt() != 0) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("A ordem de produção já foi confirmada."), kTituloFases, 1);
        return false;
    }
    if (!DV2004RotinasBase::MostraInfo(QStringLiteral("Confirmar a ordem ") + Lista->item(r, 0)->text() + QStringLiteral(" e agendar as suas fases?"),
                                       kTituloFases, 3))
        return false;
    QString erro;
    try {
        // The state change and the scheduling share this transaction. Commit is reached only when
        // both succeed, so a failed scheduling does not commit the confirmation either.
        db::Transaccao t(*cn_);
        if (!t.ok()) cn_->throwLastError();
        clsMoveStock ms;
        ms.setAdoST(cn_);
        bool forcar = false, especial = false, ignora = false;
        platform::Resultado r = ms.MudaEstadoOrdem(0, 1, ordem, 1, frmRecolha::DataTrabalho(), forcar, especial, ignora);
        if (r) r = ms.AgendarTodasFases(ordem);
        if (!r) erro = r.paraRegisto();
        else if (!t.Commit()) cn_->throwLastError();
    } catch (const db::DbError& e) {
        erro = e.description();
    }
    if (!erro.isEmpty()) DV2004RotinasBase::MostraInfo(QStringLiteral("A ordem de produção não foi confirmada.") + QChar(13) + erro, kTituloFases, 1);
    CarregaLista();
    return erro.isEmpty();
}
