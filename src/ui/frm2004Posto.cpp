#include "ui/frm2004Posto.h"

#include "base/Servicos.h"

#include "base/RegistoUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "platform/Val.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace DV2004RotinasBase;

namespace {
int g_tema = 1;

QSpinBox* numero(QWidget* parent, int max = 9999)
{
    auto* s = new QSpinBox(parent);
    s->setRange(0, max);
    return s;
}
int postoInteiro(const QString& t) { return int(platform::Val(t)); }
} // namespace

const QStringList& frm2004Posto::Temas()
{
    static const QStringList t = {"Vermelho/Cinza", "Laranja/Cinza", "Azul/Cinza", "Verde/Cinza", "Branco/Cinza", "2017 Azul",
                                  "Violeta", "2018 Azul", "2019 Mundo", "2019 Azul", "2020 Escritório", "2021 Negócios"};
    return t;
}
int frm2004Posto::TemaFundo() { return g_tema; }
void frm2004Posto::DefineTemaFundo(int t) { g_tema = t; }

QString frm2004Posto::app() const { return NomeAplicacaoRegisto(); }

frm2004Posto::frm2004Posto(bool supervisor, QWidget* parent) : QDialog(parent), supervisor_(supervisor)
{
    setObjectName(QStringLiteral("frm2004Posto"));
    setWindowTitle(QStringLiteral("Posto de Trabalho"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("CONFIGURAR POSTO DE TRABALHO"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(12);
    titulo->setFont(f);
    main->addWidget(titulo);

    Frame1 = new QGroupBox(this);
    auto* g1 = new QGridLayout(Frame1);
    OptJan[0] = new QRadioButton(QStringLiteral("Sem limite "), Frame1);
    OptJan[1] = new QRadioButton(QStringLiteral("Limitado a"), Frame1);
    NumJanelas = numero(Frame1);
    OptEcra[0] = new QRadioButton(QStringLiteral("Sem limite"), Frame1);
    OptEcra[1] = new QRadioButton(QStringLiteral("Limitado a "), Frame1);
    NumEcras = numero(Frame1);
    auto* gj = new QButtonGroup(Frame1);
    gj->addButton(OptJan[0]);
    gj->addButton(OptJan[1]);
    auto* ge = new QButtonGroup(Frame1);
    ge->addButton(OptEcra[0]);
    ge->addButton(OptEcra[1]);
    g1->addWidget(OptJan[0], 0, 0);
    g1->addWidget(OptJan[1], 0, 1);
    g1->addWidget(NumJanelas, 0, 2);
    g1->addWidget(new QLabel(QStringLiteral(" Nº DE JANELAS"), Frame1), 0, 3);
    g1->addWidget(OptEcra[0], 1, 0);
    g1->addWidget(OptEcra[1], 1, 1);
    g1->addWidget(NumEcras, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral(" Nº DE ECRÃS"), Frame1), 1, 3);
    main->addWidget(Frame1);

    FrUsers = new QGroupBox(this);
    auto* g2 = new QGridLayout(FrUsers);
    ChkImp = new QCheckBox(QStringLiteral("Utiliza a Impressora por defeito"), FrUsers);
    Check1 = new QCheckBox(QStringLiteral("Usa o Outlook Express (ou do tipo)  como programa de correio electrónico"), FrUsers);
    ChkUsr = new QCheckBox(QStringLiteral("Restingido ao utilizador"), FrUsers);
    EcrUsr = new QLineEdit(FrUsers);
    g2->addWidget(ChkImp, 0, 0, 1, 2);
    g2->addWidget(Check1, 1, 0, 1, 2);
    g2->addWidget(ChkUsr, 2, 0);
    g2->addWidget(EcrUsr, 2, 1);
    main->addWidget(FrUsers);

    auto* ligacao = new QGroupBox(QStringLiteral("LIGAÇÃO AO SERVIDOR DE SQL"), this);
    auto* fl = new QFormLayout(ligacao);
    TpConn = numero(ligacao, 3600);
    TpCmd = numero(ligacao, 3600);
    fl->addRow(QStringLiteral("Tempo maximo de ligação à Base de dados"), TpConn);
    fl->addRow(QStringLiteral("Tempo maximo de execução de comandos"), TpCmd);
    main->addWidget(ligacao);

    auto* outros = new QGridLayout;
    EcrExcel = numero(this, 999);
    EcrOutlook = new QLineEdit(this);
    ListFundo = new QComboBox(this);
    ChkPos = new QCheckBox(QStringLiteral("Não arquivar a posição dos ecrãs"), this);
    Command1 = new QPushButton(QStringLiteral("Remover todos os posicionamentos"), this);
    outros->addWidget(new QLabel(QStringLiteral("Excel v"), this), 0, 0);
    outros->addWidget(EcrExcel, 0, 1);
    outros->addWidget(new QLabel(QStringLiteral("Outlook v"), this), 0, 2);
    outros->addWidget(EcrOutlook, 0, 3);
    outros->addWidget(new QLabel(QStringLiteral("Fundo de Ecrã Trabalho"), this), 1, 0);
    outros->addWidget(ListFundo, 1, 1, 1, 3);
    outros->addWidget(ChkPos, 2, 0, 1, 2);
    outros->addWidget(Command1, 2, 2, 1, 2);
    main->addLayout(outros);

    auto* botoes = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    botoes->addStretch();
    botoes->addWidget(OKButton);
    botoes->addWidget(CancelButton);
    main->addLayout(botoes);

    connect(OptJan[0], &QRadioButton::toggled, this, [this] { regraOpcao(OptJan, NumJanelas); });
    connect(OptEcra[0], &QRadioButton::toggled, this, [this] { regraOpcao(OptEcra, NumEcras); });
    connect(NumJanelas, &QSpinBox::editingFinished, this, [this] {
        if (NumJanelas->value() <= 0) NumJanelas->setValue(1);
    });
    connect(ChkUsr, &QCheckBox::toggled, this, [this](bool on) {
        EcrUsr->setEnabled(on);
        pinta(EcrUsr, on);
    });
    connect(ChkPos, &QCheckBox::toggled, Command1, &QWidget::setEnabled);
    connect(ListFundo, &QComboBox::activated, this, [this](int i) {
        g_tema = i + 1;
        base::servicos().redesenhaEcraVenda();
    });
    connect(Command1, &QPushButton::clicked, this, &frm2004Posto::RemoverPosicionamentos);
    connect(OKButton, &QPushButton::clicked, this, &frm2004Posto::OK);
    connect(CancelButton, &QPushButton::clicked, this, &frm2004Posto::Cancelar);
    Carrega();
}

void frm2004Posto::pinta(QWidget* w, bool activo)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, activo ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    w->setPalette(p);
}

void frm2004Posto::regraOpcao(QRadioButton* const* par, QSpinBox* campo)
{
    const bool limitado = par[1]->isChecked();
    campo->setEnabled(limitado);
    pinta(campo, limitado);
}

void frm2004Posto::Carrega()
{
    temaInicial_ = g_tema;
    ListFundo->clear();
    ListFundo->addItems(Temas());
    const QString a = app();
    auto ler = [&](const char* s, const char* k, const char* d) {
        return RegistoUtilizador::GetSetting(a, QString::fromLatin1(s), QString::fromLatin1(k), QString::fromLatin1(d));
    };
    if (postoInteiro(ler("Windows", "Activa", "0")) == 1) {
        OptJan[1]->setChecked(true);
        NumJanelas->setValue(postoInteiro(ler("Windows", "Maximo", "1")));
    } else {
        OptJan[0]->setChecked(true);
        NumJanelas->setValue(0);
    }
    if (postoInteiro(ler("Ecras", "Activa", "0")) == 1) {
        OptEcra[1]->setChecked(true);
        NumEcras->setValue(postoInteiro(ler("Ecras", "Maximo", "1")));
    } else {
        OptEcra[0]->setChecked(true);
        NumEcras->setValue(0);
    }
    TpCmd->setValue(postoInteiro(ler("ADODB", "CommandTimeout", "30")));
    TpConn->setValue(postoInteiro(ler("ADODB", "ConnectionTimeout", "45")));
    Check1->setChecked(postoInteiro(ler("EMAIL", "TIPO", "0")) != 0);
    EcrUsr->setText(ler("ACESSO", "USR", "").trimmed());
    ChkUsr->setChecked(postoInteiro(ler("ACESSO", "CTR", "0")) != 0);
    EcrUsr->setEnabled(ChkUsr->isChecked());
    pinta(EcrUsr, ChkUsr->isChecked());
    EcrExcel->setValue(postoInteiro(ler("EXCEL", "TIPO", "7")));
    EcrOutlook->setText(ler("OUTLOOK", "V", "").trimmed());
    ChkImp->setChecked(postoInteiro(ler("PRINT", "DPrint", "0")) == 1);
    ChkPos->setChecked(postoInteiro(ler("POSICAO", "Ecra", "0")) == 1);
    // A stored theme outside the list shows none selected.
    const int tema = postoInteiro(ler("FUNDO", "Ecra", "1"));
    ListFundo->setCurrentIndex(tema >= 1 && tema <= Temas().size() ? tema - 1 : -1);
    if (tema >= 1 && tema <= Temas().size()) {
        g_tema = tema;
        base::servicos().redesenhaEcraVenda();
    }
    regraOpcao(OptJan, NumJanelas);
    regraOpcao(OptEcra, NumEcras);
    Frame1->setEnabled(supervisor_);
    FrUsers->setEnabled(supervisor_);
    ChkUsr->setEnabled(supervisor_);
    Command1->setEnabled(ChkPos->isChecked());
}

void frm2004Posto::OK()
{
    const QString a = app();
    // The first value the store could not keep stops the rest; the screen stays open with it.
    platform::Resultado gravado;
    auto grava = [&](const char* s, const char* k, const QString& v) {
        if (gravado) gravado = RegistoUtilizador::SaveSetting(a, QString::fromLatin1(s), QString::fromLatin1(k), v);
    };
    auto limite = [&](const char* s, QRadioButton* const* par, QSpinBox* n) {
        if (par[0]->isChecked()) {
            grava(s, "Activa", QStringLiteral("0"));
        } else {
            grava(s, "Activa", QStringLiteral("1"));
            grava(s, "Maximo", QString::number(n->value() <= 0 ? 1 : n->value()));
        }
    };
    limite("Windows", OptJan, NumJanelas);
    limite("Ecras", OptEcra, NumEcras);
    grava("ADODB", "CommandTimeout", QString::number(TpCmd->value()));
    grava("ADODB", "ConnectionTimeout", QString::number(TpConn->value()));
    grava("EMAIL", "TIPO", Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    grava("ACESSO", "USR", EcrUsr->text().trimmed());
    grava("ACESSO", "CTR", ChkUsr->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    grava("EXCEL", "TIPO", QString::number(EcrExcel->value()));
    grava("OUTLOOK", "V", EcrOutlook->text());
    grava("PRINT", "DPrint", ChkImp->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    grava("POSICAO", "Ecra", ChkPos->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    const int tema = ListFundo->currentIndex() + 1;
    grava("FUNDO", "Ecra", QString::number(tema));
    if (!gravado) {
        MostraInfo(gravado.comContexto(QStringLiteral("As definições do posto não ficaram guardadas")).texto(), QStringLiteral("Dorvamelix"), 2);
        return;
    }
    g_tema = tema;
    ValoresPrograma& v = Valores();
    v.ImpressoraPadrao = ChkImp->isChecked();
    v.TempoComando = TpCmd->value();
    v.TempoLigacao = TpConn->value();
    v.TipoCorreio = Check1->isChecked() ? 1 : 0;
    AjustaTempoLigacao();
    hide();
    done(1);
}

void frm2004Posto::Cancelar()
{
    hide();
    done(0);
}

void frm2004Posto::done(int r)
{
    // Whatever way out it takes, a cancel puts back the theme the screen found.
    if (r != QDialog::Accepted && g_tema != temaInicial_) {
        g_tema = temaInicial_;
        base::servicos().redesenhaEcraVenda();
    }
    QDialog::done(r);
}

void frm2004Posto::RemoverPosicionamentos()
{
    if (!MostraInfo(QStringLiteral("Pretende limpar todos os posicionamentos dos ecrãs?"), QStringLiteral("Dorvamelix"), 3))
        return;
    if (const platform::Resultado r = RegistoUtilizador::DeleteALLSetting(Valores().IdAplicacao); !r) {
        MostraInfo(r.texto(), QStringLiteral("Dorvamelix"), 2);
        return;
    }
    MostraInfo(QStringLiteral("Operação concluída com sucesso"), QStringLiteral("Dorvamelix"), 1);
}
