/*
 * Edits button templates kept as files, with a live preview button as the working copy. Form_Load
 * fills the shape box and the file list, picks a row and loads that file into the preview; the
 * controls then change the preview directly, and Gravar writes the preview to disk and loads the
 * list again. The constructor only builds and connects the controls, so Form_Load has to run
 * before the form is of use. The flag aCarregar_ marks changes made by the code, so that they do
 * not count as edits by the operator.
 */
#include "widgets/frmCfgTemplate.h"

#include "base/DialogService.h"
#include "widgets/TouchPlatform.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>

namespace widgets {

frmCfgTemplate::frmCfgTemplate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Gestão de Templates - v2012"));
    setModal(true);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral(" LISTA DE TEMPLATES DE BOTÕES - Versão 2012")), 0, 0);
    file1_ = new QListWidget;
    g->addWidget(file1_, 1, 0, 6, 1);
    bt_ = new BtnEnh;
    bt_->setFixedSize(200, 90);
    bt_->setText(QStringLiteral("TEXTO"));
    g->addWidget(bt_, 0, 1, 2, 2, Qt::AlignCenter);
    text1_ = new QLineEdit;
    g->addWidget(text1_, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral(" Forma")), 3, 1);
    combo1_ = new QComboBox;
    g->addWidget(combo1_, 3, 2);
    g->addWidget(new QLabel(QStringLiteral("Tamanho Letra")), 4, 1);
    tletra_ = new QSpinBox;
    tletra_->setRange(4, 96);
    g->addWidget(tletra_, 4, 2);
    btLetra_ = new QPushButton(QStringLiteral("Tipo de Letra"));
    g->addWidget(btLetra_, 5, 1, 1, 2);
    auto* linha = new QHBoxLayout;
    const char* nomes[3] = {"Cancelar", "Gravar", "Seleccionar"};
    for (int i = 0; i < 3; ++i) {
        botoes_[i] = new HotButton2a;
        botoes_[i]->setText(QString::fromUtf8(nomes[i]));
        botoes_[i]->setMinimumSize(120, 50);
        linha->addWidget(botoes_[i]);
    }
    g->addLayout(linha, 7, 0, 1, 3);
    connect(botoes_[0], &QAbstractButton::clicked, this, &frmCfgTemplate::Cancelar);
    connect(botoes_[1], &QAbstractButton::clicked, this, &frmCfgTemplate::Gravar);
    connect(botoes_[2], &QAbstractButton::clicked, this, &frmCfgTemplate::Seleccionar);
    connect(btLetra_, &QPushButton::clicked, this, &frmCfgTemplate::EscolheLetra);
    // The text is empty when the list loses its current row, and there is then no file to show.
    connect(file1_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) mostraFicheiro(t);
    });
    connect(combo1_, &QComboBox::activated, this, [this](int pos) {
        if (aCarregar_ || pos < 0 || pos > 3) return; // "Outras" keeps the shape
        bt_->setShape(OutForma(short(pos)));
        AlterarDados();
    });
    connect(tletra_, &QSpinBox::valueChanged, this, [this](int v) {
        if (aCarregar_) return;
        QFont f = bt_->font();
        f.setPointSize(v);
        bt_->setFont(f);
        AlterarDados();
    });
    // textEdited fires only for typing, so the setText in mostraFicheiro does not enable saving.
    connect(text1_, &QLineEdit::textEdited, this, &frmCfgTemplate::AlterarDados);
}

short frmCfgTemplate::LerForma(short s)
{
    // Turns a button shape into a row of the shape box. The shapes skip 2, so the rows do not
    // match them one to one: shape 3 is row 2, and any shape without a row of its own falls on row
    // 4, "Outras".
    switch (s) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 4;
    }
}

short frmCfgTemplate::OutForma(short p)
{
    // The inverse of LerForma for rows 0 to 3: row 2 gives back shape 3. Row 4 stands for several
    // shapes and has no single answer, hence -1, which the shape box handler never passes on
    // because it stops at rows above 3.
    switch (p) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    default: return -1;
    }
}

void frmCfgTemplate::AlterarDados()
{
    // Saving becomes possible only after an edit; changes made while a file is being loaded are
    // not edits.
    if (!aCarregar_) botoes_[1]->setEnabled(true);
}

void frmCfgTemplate::Form_Load()
{
    aCarregar_ = true;
    combo1_->clear();
    combo1_->addItems({"Rectangulo", "Rect.Arredondado", "Elipse", "Hexagno", "Outras"});
    CarregaLista();
    aCarregar_ = false;
}

void frmCfgTemplate::CarregaLista()
{
    // With the list's signals blocked, setCurrentRow does not call mostraFicheiro through the
    // connection, so the chosen file is loaded once, by the explicit call below.
    QSignalBlocker sb(file1_);
    file1_->clear();
    QDir d(pastaPrograma());
    const QStringList nomes = d.entryList({QStringLiteral("BTKV*.3bt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    file1_->addItems(nomes);
    if (nomes.isEmpty()) {
        bt_->hide();
        return;
    }
    // Row 0 is the fallback when FileTemplateBT is empty or names no listed file; the comparison
    // ignores case.
    int escolha = 0;
    for (int i = 0; i < nomes.size(); ++i)
        if (nomes[i].compare(FileTemplateBT, Qt::CaseInsensitive) == 0) {
            escolha = i;
            break;
        }
    file1_->setCurrentRow(escolha);
    mostraFicheiro(nomes[escolha]);
    bt_->show();
}

void frmCfgTemplate::mostraFicheiro(const QString& nome)
{
    aCarregar_ = true;
    // The size is taken before the load and fixed again after it, so the preview keeps its place
    // in the layout whatever the template brings.
    const QSize s = bt_->size();
    if (const platform::Resultado r = bt_->LoadTemplate(QDir(pastaPrograma()).filePath(nome)); !r) {
        // The preview stays as it was; the operator is told.
        aCarregar_ = false;
        base::dialogs().showInfo(r.texto(), 48, QStringLiteral("Dorvamelix"));
        return;
    }
    mostrado_ = nome;
    bt_->setSurroundColor(corVb(palette().color(QPalette::Window)));
    combo1_->setCurrentIndex(LerForma(short(bt_->Shape())));
    // This fires valueChanged, which aCarregar_ silences; otherwise a font size outside 4 to 96,
    // clamped by the box, would be written back into the preview.
    tletra_->setValue(int(bt_->font().pointSize()));
    bt_->setText(QStringLiteral("TEXTO"));
    bt_->setFixedSize(s);
    // Drops the four characters of ".3bt", which Gravar and Seleccionar put back: "BTKV01.3bt"
    // shows as "BTKV01".
    text1_->setText(nome.left(nome.size() - 4));
    botoes_[1]->setEnabled(false);
    aCarregar_ = false;
}

void frmCfgTemplate::Gravar()
{
    const QString nome = text1_->text();
    // Only a plain file name: the templates live in the program folder.
    if (nome.trimmed().isEmpty() || nome.contains('/') || nome.contains('\\') || nome.contains("..")) {
        base::dialogs().showInfo(QStringLiteral("Nome de ficheiro inválido."), 48, QStringLiteral("Dorvamelix"));
        return;
    }
    const QString path = QDir(pastaPrograma()).filePath(nome + QStringLiteral(".3bt"));
    // The question is asked only when the file exists, and any answer but Yes leaves without
    // writing.
    if (QFileInfo::exists(path)
        && base::dialogs().showInfo(QStringLiteral("Ficheiro já existe. Grava por cima?"), 36, QStringLiteral("Dorvamelix"))
               != base::DialogService::Yes)
        return;
    if (const platform::Resultado r = bt_->SaveTemplate(path); !r) {
        base::dialogs().showInfo(r.texto(), 48, QStringLiteral("Dorvamelix"));
        return;
    }
    // Reading the folder again brings in a new name; the row is chosen from FileTemplateBT, not
    // from the name just saved.
    Form_Load();
}

void frmCfgTemplate::Seleccionar()
{
    // The name comes from the text field, not from the list row, so a name typed there is what the
    // caller gets. Cancelar leaves FileTemplateBT untouched.
    FileTemplateBT = text1_->text().trimmed() + QStringLiteral(".3bt");
    bOk = true;
    hide();
    done(QDialog::Accepted);
}

void frmCfgTemplate::Cancelar()
{
    bOk = false;
    hide();
    done(QDialog::Rejected);
}

void frmCfgTemplate::EscolheLetra()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, bt_->font(), this);
    if (!ok) return;
    // The two dialogs are independent: cancelling the font one ends here, while cancelling the
    // colour one yields an invalid colour, and the new font is still applied with the old text
    // colour.
    const QColor c = QColorDialog::getColor(corQt(bt_->ForeColor()), this);
    bt_->setFont(f);
    if (c.isValid()) bt_->setForeColor(corVb(c));
    AlterarDados();
}

} // namespace widgets
