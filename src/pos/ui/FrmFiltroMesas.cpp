/*
 * Lets the operator edit the filters, grouping and ordering of a tables button list, working on a
 * ClsListaMesa that belongs to the opener. The constructor builds the controls and then fills them
 * from the settings file through that object. Executar copies the controls back into it and saves
 * them to the file only if asked, while Abandonar copies nothing; bOk tells the opener which way
 * the dialog ended.
 */
#include "pos/ui/FrmFiltroMesas.h"

#include "base/RotinasDialogos.h"
#include "pos/buttonlists/ClsListaMesa.h"
#include "pos/ui/FiltrosLista.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace FiltrosLista;

FrmFiltroMesas::FrmFiltroMesas(ClsListaMesa* dados, QWidget* parent) : QDialog(parent), Dados(dados)
{
    setModal(true);
    auto* v = new QVBoxLayout(this);
    titulo(v, QStringLiteral("Configuração e Filtros em Mesas"), this);

    tabs = new QTabWidget(this);
    auto* base = new QWidget(tabs);
    auto* g = new QGridLayout(base);
    // The table range has a plain label where the other two have a check box, so Executar has no
    // on/off flag to store for it.
    intervalo(g, 0, new QLabel(QStringLiteral("FILTRAR DA MESA "), base), txtMesaDe, txtMesaA, base);
    chkGrupo = new QCheckBox(QStringLiteral("FILTRAR DO GRUPO"), base);
    intervalo(g, 1, chkGrupo, txtGrupoDe, txtGrupoA, base);
    chkLocal = new QCheckBox(QStringLiteral("FILTRA DA LOCALIZAÇÃO"), base);
    intervalo(g, 2, chkLocal, txtLocalDe, txtLocalA, base);
    tabs->addTab(base, QStringLiteral("FILTRO BASE"));
    v->addWidget(tabs);

    auto* escolhas = new QWidget(this);
    auto* e = new QGridLayout(escolhas);
    const QStringList colunas = {QStringLiteral("Código da Mesa"), QStringLiteral("Designação da Mesa"), QStringLiteral("Abrev. da Mesa")};
    // The position of an entry is the value stored in the settings, here 0 for Localização and 1
    // for Grupo. Reordering or inserting entries would change the meaning of files already saved.
    EcrCombGrupo[0] = lista({QStringLiteral("Localização"), QStringLiteral("Grupo")}, escolhas);
    EcrCombOrd[0] = lista({QStringLiteral("Campo Indicado"), QStringLiteral("Código")}, escolhas);
    EcrTipoOrdem[0] = lista(ordens(), escolhas);
    EcrCombDesc = lista(colunas, escolhas);
    EcrCombOrd[1] = lista(colunas, escolhas);
    EcrTipoOrdem[1] = lista(ordens(), escolhas);
    e->addWidget(new QLabel(QStringLiteral("GRUPO"), escolhas), 0, 0);
    e->addWidget(EcrCombGrupo[0], 0, 1);
    e->addWidget(new QLabel(QStringLiteral("ORDENA POR "), escolhas), 0, 2);
    e->addWidget(EcrCombOrd[0], 0, 3);
    e->addWidget(EcrTipoOrdem[0], 0, 4);
    e->addWidget(new QLabel(QStringLiteral("TEXTO NO BOTÃO "), escolhas), 1, 0);
    e->addWidget(EcrCombDesc, 1, 1);
    e->addWidget(new QLabel(QStringLiteral("ORDENA POR "), escolhas), 1, 2);
    e->addWidget(EcrCombOrd[1], 1, 3);
    e->addWidget(EcrTipoOrdem[1], 1, 4);
    v->addWidget(escolhas);

    chkGrava = rodape(v, this, [this] { Executar(); }, [this] { Abandonar(); });
    // Connected before the settings are loaded, so that an index change made by the load also
    // adjusts the group ordering.
    connect(EcrCombGrupo[0], &QComboBox::currentIndexChanged, this, &FrmFiltroMesas::grupoEscolhido);

    // Load: the file's settings (a missing file leaves the new-object values; a damaged one is
    // told, or saving over it would lose it without a word).
    if (const platform::Resultado lido = Dados->GetDados(); !lido && QFileInfo::exists(Dados->Caminho()))
        RotinasPosto::MostraFalha(lido);
    escolhe(EcrCombGrupo[0], Dados->Grupo);
    escolhe(EcrCombOrd[0], Dados->GrupoOrdem);
    escolhe(EcrTipoOrdem[0], Dados->GrupoOrdemTp);
    escolhe(EcrCombDesc, Dados->Botao);
    escolhe(EcrCombOrd[1], Dados->BotaoOrdem);
    escolhe(EcrTipoOrdem[1], Dados->BotaoOrdemTp);
    chkGrupo->setChecked(Dados->GrpFiltra);
    chkLocal->setChecked(Dados->LocalFiltra);
    txtMesaDe->setText(Dados->MesaInf);
    txtMesaA->setText(Dados->MesaSup);
    txtGrupoDe->setText(Dados->GrpInf);
    txtGrupoA->setText(Dados->GrpSup);
    txtLocalDe->setText(Dados->LocalInf);
    txtLocalA->setText(Dados->LocalSup);
}

void FrmFiltroMesas::grupoEscolhido(int i)
{
    // Grouped by the table's group text, only the text itself can order the groups.
    EcrCombOrd[0]->setEnabled(i != 1);
    // A disabled list still has an index that Executar reads, so it is put back to 0, Campo
    // Indicado.
    if (i == 1) EcrCombOrd[0]->setCurrentIndex(0);
}

// Writes straight into the opener's object. Range texts are copied even when their check box is
// clear, so the limits are kept for when the filter is turned on again. Choosing Abrev. da Mesa as
// button text, for instance, stores 2 in Botao.
void FrmFiltroMesas::Executar()
{
    ClsListaMesa& d = *Dados;
    d.Grupo = int16_t(EcrCombGrupo[0]->currentIndex());
    d.GrupoOrdem = int16_t(EcrCombOrd[0]->currentIndex());
    d.GrupoOrdemTp = int16_t(EcrTipoOrdem[0]->currentIndex());
    d.Botao = int16_t(EcrCombDesc->currentIndex());
    d.BotaoOrdem = int16_t(EcrCombOrd[1]->currentIndex());
    d.BotaoOrdemTp = int16_t(EcrTipoOrdem[1]->currentIndex());
    d.GrpFiltra = chkGrupo->isChecked();
    d.LocalFiltra = chkLocal->isChecked();
    d.MesaInf = txtMesaDe->text();
    d.MesaSup = txtMesaA->text();
    d.GrpInf = txtGrupoDe->text();
    d.GrpSup = txtGrupoA->text();
    d.LocalInf = txtLocalDe->text();
    d.LocalSup = txtLocalA->text();
    // A filter not saved is told; this import still uses it.
    if (chkGrava->isChecked()) RotinasPosto::MostraFalha(d.PutDados());
    bOk = true;
    hide();
    done(QDialog::Accepted);
}

// Edits on screen are dropped, but the object keeps what GetDados loaded when the dialog was
// built.
void FrmFiltroMesas::Abandonar()
{
    bOk = false;
    hide();
    done(QDialog::Rejected);
}
