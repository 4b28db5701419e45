#include "pos/ui/FrmFiltroProduto.h"

#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/ui/FiltrosLista.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace FiltrosLista;

namespace {
const QString kBase = QStringLiteral("SELECT Produto.*, Familia.*, TipoProduto.*  FROM Produto "
                                     " LEFT JOIN Familia ON Produto.IdFamilia = Familia.IdFamilia "
                                     " LEFT JOIN TipoProduto ON Produto.IdTipoProduto = TipoProduto.IdTipoProduto ");
QString nota(int n) { return config::configBase().OBSProd(n); }
} // namespace

FrmFiltroProduto::FrmFiltroProduto(ClsListaProd* dados, db::Connection* cn, QWidget* parent)
    : QDialog(parent), AdoCn(cn), Dados(dados)
{
    setModal(true);
    auto* v = new QVBoxLayout(this);
    titulo(v, QStringLiteral("Configuração e Filtros em Produtos"), this);

    tabs = new QTabWidget(this);
    auto* base = new QWidget(tabs);
    auto* g = new QGridLayout(base);
    intervalo(g, 0, new QLabel(QStringLiteral("FILTRAR DO PRODUTO "), base), txtProdDe, txtProdA, base);
    chkFamilia = new QCheckBox(QStringLiteral("FILTRAR DA FAMÍLIA"), base);
    intervalo(g, 1, chkFamilia, txtFamDe, txtFamA, base);
    chkClasse = new QCheckBox(QStringLiteral("FILTRA DA CLASSE "), base);
    intervalo(g, 2, chkClasse, txtClasseDe, txtClasseA, base);
    tabs->addTab(base, QStringLiteral("FILTRO BASE"));
    auto* sql = new QWidget(tabs);
    auto* gs = new QGridLayout(sql);
    EcrTxtSQL = new QPlainTextEdit(sql);
    ListaCampos = new QListWidget(sql);
    auto* carregar = new QPushButton(QStringLiteral("Carregar Colunas"), sql);
    auto* inserir = new QPushButton(QStringLiteral("Inserir"), sql);
    auto* testar = new QPushButton(QStringLiteral("Testar SQL"), sql);
    gs->addWidget(EcrTxtSQL, 0, 0, 4, 1);
    gs->addWidget(new QLabel(QStringLiteral(" Coluna"), sql), 0, 1);
    gs->addWidget(ListaCampos, 1, 1);
    auto* bs = new QHBoxLayout;
    bs->addWidget(carregar);
    bs->addWidget(inserir);
    bs->addWidget(testar);
    gs->addLayout(bs, 4, 0, 1, 2);
    tabs->addTab(sql, QStringLiteral("FILTRO DE SQL"));
    v->addWidget(tabs);

    auto* escolhas = new QWidget(this);
    auto* e = new QGridLayout(escolhas);
    const QStringList niveis = {QStringLiteral("Classe Produto"), QStringLiteral("Familia Produto"), nota(1), nota(2), nota(3)};
    const QStringList botao = {QStringLiteral("Designação do Produto"), QStringLiteral("Referência do Produto"), nota(1), nota(2), nota(3)};
    EcrCombGrupo[0] = lista(niveis, escolhas);
    EcrCombGrupo[1] = lista(niveis + QStringList{QStringLiteral("Não Usa")}, escolhas);
    for (int i = 0; i < 2; ++i) EcrCombOrd[size_t(i)] = lista({QStringLiteral("Campo Indicado"), QStringLiteral("Código")}, escolhas);
    for (QComboBox*& c : EcrTipoOrdem) c = lista(ordens(), escolhas);
    EcrCombDesc = lista(botao, escolhas);
    EcrCombOrdenar = lista(botao, escolhas);
    EcrCombAtalho = lista({QStringLiteral("Não Usa"), nota(1), nota(2), nota(3), nota(4)}, escolhas);
    const struct {
        const char* rotulo;
        QComboBox *a, *b, *c;
    } linhas[] = {{"GRUPO", EcrCombGrupo[0], EcrCombOrd[0], EcrTipoOrdem[0]},
                  {"SUB-GRUPO", EcrCombGrupo[1], EcrCombOrd[1], EcrTipoOrdem[1]},
                  {"TEXTO NO BOTÃO ", EcrCombDesc, EcrCombOrdenar, EcrTipoOrdem[2]}};
    int r = 0;
    for (const auto& l : linhas) {
        e->addWidget(new QLabel(QString::fromUtf8(l.rotulo), escolhas), r, 0);
        e->addWidget(l.a, r, 1);
        e->addWidget(new QLabel(QStringLiteral("ORDENA POR "), escolhas), r, 2);
        e->addWidget(l.b, r, 3);
        e->addWidget(l.c, r, 4);
        ++r;
    }
    e->addWidget(new QLabel(QStringLiteral("CRIAR ATALHOS PELA COLUNA "), escolhas), r, 0);
    e->addWidget(EcrCombAtalho, r, 1);
    v->addWidget(escolhas);

    chkGrava = rodape(v, this, [this] { Executar(); }, [this] { Abandonar(); });
    connect(carregar, &QPushButton::clicked, this, &FrmFiltroProduto::CarregarColunas);
    connect(inserir, &QPushButton::clicked, this, &FrmFiltroProduto::Inserir);
    connect(testar, &QPushButton::clicked, this, [this] { TestarSQL(); });
    for (int i = 0; i < 2; ++i)
        connect(EcrCombGrupo[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i](int x) { grupoEscolhido(i, x); });

    // A missing file leaves the new-object values; a damaged one is told, or saving over it
    // would lose it without a word.
    if (const platform::Resultado lido = Dados->GetDados(); !lido && QFileInfo::exists(Dados->Caminho()))
        RotinasPosto::MostraFalha(lido);
    const ClsListaProd& d = *Dados;
    escolhe(EcrCombGrupo[0], d.Grupo);
    escolhe(EcrCombOrd[0], d.GrupoOrdem);
    escolhe(EcrTipoOrdem[0], d.GrupoOrdemTp);
    escolhe(EcrCombGrupo[1], d.SubGrupo);
    escolhe(EcrCombOrd[1], d.SubGrupoOrdem);
    escolhe(EcrTipoOrdem[1], d.SubGrupoOrdemTp);
    escolhe(EcrCombDesc, d.Botao);
    escolhe(EcrCombOrdenar, d.BotaoOrdem);
    escolhe(EcrTipoOrdem[2], d.BotaoOrdemTp);
    escolhe(EcrCombAtalho, d.Atalhos);
    chkFamilia->setChecked(d.FamiliaFiltra);
    chkClasse->setChecked(d.ClasseFiltra);
    txtProdDe->setText(d.ProdutoInf);
    txtProdA->setText(d.ProdutoSup);
    txtFamDe->setText(d.FamiliaInf);
    txtFamA->setText(d.FamiliaSup);
    txtClasseDe->setText(d.ClasseInf);
    txtClasseA->setText(d.ClasseSup);
    EcrTxtSQL->setPlainText(d.FiltroSQL);
    tabs->setCurrentIndex(0);
}

void FrmFiltroProduto::grupoEscolhido(int nivel, int i)
{
    // A note or no level: only the column itself can order it.
    EcrCombOrd[size_t(nivel)]->setEnabled(i < 2);
    if (i >= 2) EcrCombOrd[size_t(nivel)]->setCurrentIndex(0);
}

void FrmFiltroProduto::Executar()
{
    ClsListaProd& d = *Dados;
    d.Grupo = int16_t(EcrCombGrupo[0]->currentIndex());
    d.GrupoOrdem = int16_t(EcrCombOrd[0]->currentIndex());
    d.GrupoOrdemTp = int16_t(EcrTipoOrdem[0]->currentIndex());
    d.SubGrupo = int16_t(EcrCombGrupo[1]->currentIndex());
    d.SubGrupoOrdem = int16_t(EcrCombOrd[1]->currentIndex());
    d.SubGrupoOrdemTp = int16_t(EcrTipoOrdem[1]->currentIndex());
    d.Botao = int16_t(EcrCombDesc->currentIndex());
    d.BotaoOrdem = int16_t(EcrCombOrdenar->currentIndex());
    d.BotaoOrdemTp = int16_t(EcrTipoOrdem[2]->currentIndex());
    d.Atalhos = int16_t(EcrCombAtalho->currentIndex());
    d.FamiliaFiltra = chkFamilia->isChecked();
    d.ClasseFiltra = chkClasse->isChecked();
    d.ProdutoInf = txtProdDe->text();
    d.ProdutoSup = txtProdA->text();
    d.FamiliaInf = txtFamDe->text();
    d.FamiliaSup = txtFamA->text();
    d.ClasseInf = txtClasseDe->text();
    d.ClasseSup = txtClasseA->text();
    d.FiltroSQL = EcrTxtSQL->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // A filter not saved is told; this import still uses it.
    if (chkGrava->isChecked()) RotinasPosto::MostraFalha(d.PutDados());
    bOk = true;
    hide();
    done(QDialog::Accepted);
}

void FrmFiltroProduto::Abandonar()
{
    bOk = false;
    hide();
    done(QDialog::Rejected);
}

void FrmFiltroProduto::CarregarColunas()
{
    ListaCampos->clear();
    if (!AdoCn) return;
    const db::Recordset rs = AdoCn->OpenRecordset(kBase + AdoCn->motor().Limit(1));
    if (!rs.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR COLUNAS"), AdoCn->lastErrorNumber(), AdoCn->lastError());
        return;
    }
    // Table by table, as the statement names them: the columns of each come in its order.
    int i = 0;
    for (const char* tabela : {"Produto", "Familia", "TipoProduto"}) {
        const db::Recordset t = AdoCn->OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(tabela)) + AdoCn->motor().Limit(1));
        for (int c = 0; c < t.FieldCount(); ++c, ++i) ListaCampos->addItem(QString::fromLatin1(tabela) + u'.' + t.FieldName(c));
    }
}

void FrmFiltroProduto::Inserir()
{
    if (!ListaCampos->currentItem()) return;
    QTextCursor c = EcrTxtSQL->textCursor();
    c.clearSelection();
    c.insertText(ListaCampos->currentItem()->text());
    EcrTxtSQL->setTextCursor(c);
    EcrTxtSQL->setFocus();
}

bool FrmFiltroProduto::TestarSQL()
{
    // The filter's own SQL, run as the filter will run it: a read on the operator's connection.
    const QString texto = EcrTxtSQL->toPlainText();
    if (AdoCn) {
        const db::Recordset rs = AdoCn->OpenRecordset(kBase + QStringLiteral(" WHERE ") + texto + AdoCn->motor().Limit(1));
        if (rs.ok()) {
            DV2004RotinasBase::MostraInfo(QStringLiteral("Filtro está correcto."), QString(), 1);
            return true;
        }
        DV2004RotinasBase::MostraErro(QStringLiteral("FILTRO ERRADO: VERM MENSAGEM DE SISTEMA"), AdoCn->lastErrorNumber(), AdoCn->lastError());
        return false;
    }
    DV2004RotinasBase::MostraErro(QStringLiteral("FILTRO ERRADO: VERM MENSAGEM DE SISTEMA"), 0, QStringLiteral("Sem ligação à base de dados."));
    return false;
}
