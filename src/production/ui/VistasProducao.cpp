/*
 * Supplies the parts that production screens share: the view dialogs, a connection, and a touch
 * list with its filling and layout. A screen makes its list with NovaListaProducao, lays it out
 * with PoeListaEBotoes and fills it with EncheListaProducao. The hidden key columns set by the
 * first are what the last uses to find the chosen row again.
 */
#include "production/ui/VistasProducao.h"

#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "base/RotinasDialogos.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004VerColunas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

bool AbreVistaProducao(int tecla, QWidget* dono, widgets::GrelhaDV* grelha, QComboBox* vistas, db::Connection* cn, int idForm)
{
    // The columns and sort dialogs work straight on the grid and answer true however they were
    // left; the saved views answer false.
    if (tecla == 0) {
        widgets::frm2004VerColunas f(dono);
        f.grid = grelha;
        f.Obj = grelha;
        base::servicos().executaJanela(f);
        return true;
    }
    if (tecla == 1) {
        widgets::frm2004Ordenar f(dono);
        f.grid = grelha;
        base::servicos().executaJanela(f);
        return true;
    }
    widgets::frm2004Layout l(dono);
    l.setMyIdForm(idForm);
    l.myGrelha = grelha;
    l.myObj = vistas;
    l.AdoCn = cn;
    base::servicos().executaJanela(l);
    return false;
}

std::unique_ptr<db::Connection> LigacaoProducao()
{
    // Both time limits are set before Open. A failed Open is not reported here, so the caller must
    // test IsOpen before reading.
    auto cn = std::make_unique<db::Connection>();
    const auto& v = DV2004RotinasBase::Valores();
    cn->ConnectionTimeout = v.TempoLigacao;
    cn->CommandTimeout = v.TempoComando;
    cn->Open(v.LigacaoPrincipal);
    return cn;
}

QTableWidget* NovaListaProducao(QWidget* dono, const QStringList& titulos, int visiveis)
{
    auto* l = new QTableWidget(0, int(titulos.size()), dono);
    l->setHorizontalHeaderLabels(titulos);
    // With three titles and visiveis 2, column 2 is hidden but its cells can still be read through
    // item().
    for (int c = visiveis; c < titulos.size(); ++c) l->setColumnHidden(c, true);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->horizontalHeader()->setStretchLastSection(true);
    return l;
}

void EncheListaProducao(QTableWidget* lista, db::Connection* cn, const QString& sql, const std::vector<const char*>& colunas, const QString& titulo,
                        int chave)
{
    // The operator's row is kept across a refill (after each document screen, say).
    if (chave < 0) chave = int(colunas.size()) - 1;
    const int antes = lista->currentRow();
    // The key text is copied before setRowCount(0), which deletes the items it comes from.
    const QString escolhida = antes >= 0 && lista->item(antes, chave) ? lista->item(antes, chave)->text() : QString();
    lista->setRowCount(0);
    if (!cn || !cn->IsOpen()) return;
    db::Recordset rs = cn->OpenRecordset(sql);
    if (!rs.ok()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Falha ao ler a lista.") + QChar(13) + rs.error(), titulo, 1);
        return;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = lista->rowCount();
        lista->insertRow(r);
        int c = 0;
        for (const char* col : colunas) lista->setItem(r, c++, new QTableWidgetItem(rs.Text(QString::fromLatin1(col)).trimmed()));
    }
    int linha = 0;
    // The first row with the same key wins. If the key has gone from the list, linha stays 0 and
    // the first row is chosen.
    for (int r = 0; r < lista->rowCount() && !escolhida.isEmpty(); ++r)
        if (lista->item(r, chave) && lista->item(r, chave)->text() == escolhida) {
            linha = r;
            break;
        }
    if (lista->rowCount() > 0) lista->selectRow(linha);
}

void PoeListaEBotoes(QWidget* dono, QTableWidget* lista, std::initializer_list<QPushButton*> botoes)
{
    auto* linha = new QHBoxLayout;
    for (QPushButton* b : botoes) {
        b->setMinimumHeight(48);
        linha->addWidget(b);
    }
    // A widget takes one layout, so this is called once for each screen.
    auto* v = new QVBoxLayout(dono);
    v->addWidget(lista);
    v->addLayout(linha);
}
