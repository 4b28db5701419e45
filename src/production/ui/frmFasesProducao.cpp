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

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kTituloFases = QStringLiteral("Documentos de Produção");
}

frmFasesProducao::frmFasesProducao(QWidget* parent, db::Connection* cn) : QDialog(parent), cn_(cn)
{
    setWindowTitle(kTituloFases);
    ClsAutoDocProd::RegistaValorizacao();
    if (!cn_) {
        propria_ = LigacaoProducao();
        cn_ = propria_.get();
    }
    PostoRecolha.AdoCn = cn_;
    PostoRecolha.CarregaConfiguracoes();
    Lista = new QTableWidget(0, 8, this);
    Lista->setHorizontalHeaderLabels({QStringLiteral("Ordem"), QStringLiteral("Designação"), QStringLiteral("Fase"), QStringLiteral("Descrição"),
                                      QStringLiteral("IdOrdem"), QStringLiteral("IdFase"), QStringLiteral("Estado"), QStringLiteral("Situação")});
    Lista->setColumnHidden(4, true);
    Lista->setColumnHidden(5, true);
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->horizontalHeader()->setStretchLastSection(true);
    Lista->setAccessibleName(QStringLiteral("Fases"));
    btConsumos = new QPushButton(QStringLiteral("Consumos"), this);
    btProducao = new QPushButton(QStringLiteral("Produção"), this);
    btConfirmar = new QPushButton(QStringLiteral("Confirmar Ordem"), this);
    btConfirmar->setEnabled(users::userFact().Supervisor);
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    connect(btConfirmar, &QPushButton::clicked, this, [this] { ConfirmaOrdem(); });
    connect(btConsumos, &QPushButton::clicked, this, [this] { AbreDocumento(0); });
    connect(btProducao, &QPushButton::clicked, this, [this] { AbreDocumento(1); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btConsumos, btProducao, btConfirmar, btFechar}) {
        b->setMinimumHeight(48);
        botoes->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(Lista);
    v->addLayout(botoes);
    CarregaLista();
}

frmFasesProducao::~frmFasesProducao() = default;

void frmFasesProducao::CarregaLista()
{
    Lista->setRowCount(0);
    if (!cn_ || !cn_->IsOpen()) return;
    db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT O.IdOrdem, O.CodOrdem, O.DescOrdem, F.IdFase, F.NumFase, F.DescFase, "
                                                         "O.EstadoOrdem, F.SituacaoFase FROM OrdemFase AS F INNER JOIN OrdemProducao AS O "
                                                         "ON F.IdOrdem = O.IdOrdem WHERE O.EstadoOrdem IN (0, 1, 3) ORDER BY O.CodOrdem, F.NumFase"));
    if (!rs.ok()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Falha ao ler as fases das ordens de produção.") + QChar(13) + rs.error(), kTituloFases, 1);
        return;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = Lista->rowCount();
        Lista->insertRow(r);
        int c = 0;
        for (const char* col : {"CodOrdem", "DescOrdem", "NumFase", "DescFase", "IdOrdem", "IdFase", "EstadoOrdem", "SituacaoFase"})
            Lista->setItem(r, c++, new QTableWidgetItem(rs.Text(QString::fromLatin1(col)).trimmed()));
    }
    if (Lista->rowCount() > 0) Lista->selectRow(0);
}

void frmFasesProducao::AbreDocumento(short tipoMovimento)
{
    const int r = Lista->currentRow();
    if (r < 0) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("TEM DE DEFINIR A FASE."), kTituloFases, 1);
        return;
    }
    const auto t = [&](int c) { return Lista->item(r, c) ? Lista->item(r, c)->text() : QString(); };
    frmDocumentoAuto f(this, propria_ ? nullptr : cn_); // its own connection, as the picker has
    f.mClsConf = &PostoRecolha;
    f.TipoMovimento = tipoMovimento;
    f.OrdemProdID = t(4).toInt();
    f.OrdemFaseID = t(5).toInt();
    f.OrdemFaseNumero = short(t(2).toInt());
    f.OrdemFaseCodigo = t(2);
    f.OrdemFaseNome = t(3);
    f.OrdemProdCodigo = t(0);
    f.OrdemProdNome = t(1);
    f.Carrega();
    base::servicos().executaJanela(f);
    CarregaLista();
}

bool frmFasesProducao::ConfirmaOrdem()
{
    const int r = Lista->currentRow();
    if (r < 0 || !users::userFact().Supervisor) return false;
    const qint32 ordem = Lista->item(r, 4)->text().toInt();
    if (Lista->item(r, 6)->text().toInt() != 0) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("A ordem de produção já foi confirmada."), kTituloFases, 1);
        return false;
    }
    if (!DV2004RotinasBase::MostraInfo(QStringLiteral("Confirmar a ordem ") + Lista->item(r, 0)->text() + QStringLiteral(" e agendar as suas fases?"),
                                       kTituloFases, 3))
        return false;
    QString erro;
    try {
        db::Transaccao t(*cn_);
        if (!t.ok()) cn_->throwLastError();
        clsMoveStock ms;
        ms.setAdoST(cn_);
        bool forcar = false, especial = false, ignora = false;
        if (!ms.MudaEstadoOrdem(0, 1, ordem, 1, frmRecolha::DataTrabalho(), forcar, especial, ignora) || !ms.AgendarTodasFases(ordem)) erro = ms.MsgErro();
        else if (!t.Commit()) cn_->throwLastError();
    } catch (const db::DbError& e) {
        erro = e.description();
    }
    if (!erro.isEmpty()) DV2004RotinasBase::MostraInfo(QStringLiteral("A ordem de produção não foi confirmada.") + QChar(13) + erro, kTituloFases, 1);
    CarregaLista();
    return erro.isEmpty();
}
