/*
 * Lets the user edit a grid's columns, frozen columns, lines, totals, print options, heights and
 * fonts in a dialog that holds the edits in its own widgets. Carregar copies the grid's settings
 * into those widgets each time exec runs, and Aplicar copies them back and closes. The two are
 * mirror images: they walk the columns in the same display order with the same skip test, so table
 * row n means the same column in both. Option boxes are kept in a map by flag number, which ties
 * the constructor, Carregar and Aplicar together. Export and import bypass the widgets and work on
 * the grid itself through a view file.
 */
#include "widgets/frm2004VerColunas.h"

#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "widgets/GrelhaDV.h"
#include "widgets/TouchPlatform.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

namespace widgets {

namespace {

// The list cells: code and text, in the order offered.
const std::vector<std::pair<int, const char*>> colunasAlinhamentos = {{1, "Centrado"}, {0, "Esquerda"}, {2, "Direita"}};
// The codes do not follow the order of the list, so a list position must not be used as a code.
const std::vector<std::pair<int, const char*>> colunasFuncoes = {{0, "Nenhuma"}, {2, "Soma"}, {3, "Média"}, {1, "Contar"},
                                                                 {5, "Máximo"}, {4, "Mínimo"}, {7, "Conta"}};

// Keeps the code as item data, which Aplicar reads back through currentData. A value missing from
// the table makes findData return -1, and max turns that into the first entry: a Funcao of 6 shows
// "Nenhuma" and is written back as 0 on applying.
QComboBox* colunasLista(const std::vector<std::pair<int, const char*>>& itens, int valor)
{
    auto* c = new QComboBox;
    for (const auto& [codigo, texto] : itens) c->addItem(QString::fromUtf8(texto), codigo);
    c->setCurrentIndex(std::max(0, c->findData(valor)));
    return c;
}

// Exportar and Importar add ".CFS" themselves, so a chosen name must lose its own first:
// "lista.cfs" becomes "lista" and then "lista.CFS", not "lista.cfs.CFS".
QString colunasSemExtensao(QString p)
{
    if (p.endsWith(QStringLiteral(".CFS"), Qt::CaseInsensitive)) p.chop(4);
    return p;
}

} // namespace

// Builds the widgets and connections without touching the grid, which the caller sets afterwards;
// the values arrive with Carregar.
frm2004VerColunas::frm2004VerColunas(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Configurar grelha"));
    auto* lay = new QVBoxLayout(this);
    auto* cab = new QLabel(QStringLiteral("Configuração da Grelha de Dados"), this);
    QFont f = cab->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    cab->setFont(f);
    lay->addWidget(cab);
    tabs_ = new QTabWidget(this);
    lay->addWidget(tabs_, 1);

    // Columns.
    auto* pc = new QWidget;
    auto* lc = new QVBoxLayout(pc);
    linhas_ = new QTableWidget(0, 10, pc);
    const char* titulos[] = {"Descrição da Coluna", "Ver", "Titulo", "Formato Coluna", "Prefixo Grupo", "Funções", "Formato Totais", "Formato Grupo", "Cabeçalho", "Conteúdo"};
    const char* dicas[] = {"", "Visível (Sim/Não)", "Titulo da Coluna", "Formato de Valores na Coluna", "Texto para Prefixo de Grupo", "Função para Totais de Grupo",
                           "Formato de Valores de Totais", "Formato para Valor de Grupo", "Alinhamento do Titulo da Coluna", "Alinhamento dos Dados da Coluna"};
    const int larguras[] = {3250, 400, 1200, 1200, 1200, 900, 1200, 1200, 900, 900};
    for (int i = 0; i < 10; ++i) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(titulos[i]));
        h->setToolTip(QString::fromUtf8(dicas[i]));
        linhas_->setHorizontalHeaderItem(i, h);
        // Columns 5, 8 and 9 hold combo boxes and get 30 pixels more for them.
        linhas_->setColumnWidth(i, twipsParaPx(larguras[i]) + (i == 5 || i >= 8 ? 30 : 0));
    }
    linhas_->verticalHeader()->setDefaultSectionSize(36);
    lc->addWidget(linhas_, 1);
    auto* lsel = new QHBoxLayout;
    todas_ = new QPushButton(QStringLiteral("Seleccionar todas as colunas"), pc);
    nenhuma_ = new QPushButton(QStringLiteral("Anular a Selecção em todas as colunas"), pc);
    lsel->addWidget(todas_);
    lsel->addWidget(nenhuma_);
    lsel->addStretch(1);
    btTab_ = new QPushButton(QStringLiteral("Cartão"), pc);
    lsel->addWidget(btTab_);
    // The card look: the read-only description column put away, and back.
    connect(btTab_, &QPushButton::clicked, this, [this] {
        // The button's caption is the only record of the current look, so the text compared here
        // must stay equal to the one set when the button is made.
        const bool cartao = btTab_->text() == QStringLiteral("Cartão");
        linhas_->setColumnHidden(0, cartao);
        btTab_->setText(cartao ? QStringLiteral("Linhas") : QStringLiteral("Cartão"));
        linhas_->setFocus();
    });
    lc->addLayout(lsel);
    tabs_->addTab(pc, QStringLiteral("C&olunas"));
    connect(todas_, &QPushButton::clicked, this, [this] { SeleccionaTodas(true); });
    connect(nenhuma_, &QPushButton::clicked, this, [this] { SeleccionaTodas(false); });

    // Print titles and options, heights, fonts.
    auto* po = new QWidget;
    auto* lo = new QGridLayout(po);
    lo->addWidget(new QLabel(QStringLiteral("TITULO (Cabeçalho-Centrado)"), po), 0, 0);
    titulo_[0] = new QLineEdit(po);
    titulo_[0]->setMaxLength(60);
    lo->addWidget(titulo_[0], 0, 1, 1, 3);
    lo->addWidget(new QLabel(QStringLiteral("TITULO (Cabeçalho-Esquerda)"), po), 1, 0);
    titulo_[1] = new QLineEdit(po);
    titulo_[1]->setMaxLength(30);
    lo->addWidget(titulo_[1], 1, 1, 1, 3);
    auto* ori = new QGroupBox(QStringLiteral("Orientação"), po);
    auto* lori = new QHBoxLayout(ori);
    optOri_[0] = new QRadioButton(QStringLiteral("Vertical"), ori);
    optOri_[1] = new QRadioButton(QStringLiteral("Horizontal"), ori);
    lori->addWidget(optOri_[0]);
    lori->addWidget(optOri_[1]);
    lo->addWidget(ori, 3, 0);
    auto* imp = new QGroupBox(QStringLiteral("IMPRIMIR"), po);
    auto* li = new QGridLayout(imp);
    // Makes a box and files it under its flag. Carregar loops over this map, and Aplicar indexes
    // it with a fixed list of flags, so a flag in that list without a box here would give a null
    // pointer.
    auto caixa = [&](int flag, const QString& texto, int r, int c) {
        auto* b = new QCheckBox(texto, imp);
        opcoes_[flag] = b;
        li->addWidget(b, r, c);
    };
    caixa(2, QStringLiteral("1º Grupo em Todas as Páginas e Salto de Página"), 0, 0);
    caixa(9, QStringLiteral("Linhas de Grelha"), 1, 0);
    caixa(10, QStringLiteral("Só o Resumo (Grupos)"), 2, 0);
    caixa(11, QStringLiteral("Totais Gerais"), 3, 0);
    caixa(18, QStringLiteral("Limites em SQL"), 4, 0);
    caixa(19, QStringLiteral("Icons"), 5, 0);
    li->addWidget(new QLabel(QStringLiteral("Junto c/ Detalhes"), imp), 0, 2);
    li->addWidget(new QLabel(QStringLiteral("Linhas"), imp), 0, 3);
    li->addWidget(new QLabel(QStringLiteral("Roda-pé"), imp), 0, 4);
    // Each group has three flags, at offsets 2, 11 and 19 from its number: group 2 uses 4, 13 and
    // 21. The four groups together take 3 to 6, 12 to 15 and 20 to 23.
    for (int g = 1; g <= 4; ++g) {
        li->addWidget(new QLabel(QStringLiteral(" %1º Grupo ").arg(g), imp), g, 1);
        caixa(2 + g, QString(), g, 2);
        caixa(11 + g, QString(), g, 3);
        caixa(19 + g, QString(), g, 4);
    }
    // The first group on every page and the first group kept with its rows exclude each other.
    connect(opcoes_[2], &QCheckBox::toggled, this, [this](bool v) { if (v) opcoes_[3]->setChecked(false); });
    // Clearing the other box emits toggled(false), which both handlers ignore, so the pair cannot
    // call each other endlessly.
    connect(opcoes_[3], &QCheckBox::toggled, this, [this](bool v) { if (v) opcoes_[2]->setChecked(false); });
    lo->addWidget(imp, 2, 0, 1, 4);
    auto* fl = new QGroupBox(QStringLiteral("Linhas de dados "), po);
    auto* lfl = new QHBoxLayout(fl);
    altRow_ = new QSpinBox(fl);
    altRow_->setRange(0, 3000);
    altRow_->setSingleStep(15);
    lfl->addWidget(altRow_);
    lo->addWidget(fl, 3, 1);
    auto* ft = new QGroupBox(QStringLiteral("Títulos Colunas"), po);
    auto* lft = new QHBoxLayout(ft);
    altCol_ = new QSpinBox(ft);
    altCol_->setRange(0, 3000);
    altCol_->setSingleStep(15);
    lft->addWidget(altCol_);
    lo->addWidget(ft, 3, 2);
    chkHeader_ = new QCheckBox(QStringLiteral("Titulos Colunas Visíveis"), po);
    lo->addWidget(chkHeader_, 3, 3);
    // Index 0 is the font of the column titles and 1 that of the data rows, as in fonte_, cor_ and
    // lblFonte_. The index is captured by value because the click comes long after the loop has
    // ended.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QStringLiteral("Tipo Letra..."), po);
        lblFonte_[i] = new QLabel(po);
        auto* lf = new QHBoxLayout;
        lf->addWidget(b);
        lf->addWidget(lblFonte_[i], 1);
        lo->addLayout(lf, 4, 2 * i, 1, 2);
        connect(b, &QPushButton::clicked, this, [this, i] {
            bool escolheu = false;
            // The chosen font stays in fonte_ and its sample label until Aplicar writes it to the
            // grid; a cancelled choice leaves both as they were.
            const QFont nova = QFontDialog::getFont(&escolheu, fonte_[i], this);
            if (!escolheu) return;
            fonte_[i] = nova;
            mostraFonte(i);
        });
    }
    tabs_->addTab(po, QStringLiteral("&Outros"));

    // Tools.
    auto* pf = new QWidget;
    auto* lf = new QVBoxLayout(pf);
    lblSql_ = new QLabel(QStringLiteral(" Comando SQL de suporte á lista de dados"), pf);
    lf->addWidget(lblSql_);
    text1_ = new QPlainTextEdit(pf);
    text1_->setReadOnly(true);
    lf->addWidget(text1_, 1);
    auto* lff = new QHBoxLayout;
    importar_ = new QPushButton(QStringLiteral("Importar Configuração"), pf);
    exportar_ = new QPushButton(QStringLiteral("Exportar Configuração"), pf);
    lff->addWidget(importar_);
    lff->addWidget(exportar_);
    lff->addStretch(1);
    lf->addLayout(lff);
    tabs_->addTab(pf, QStringLiteral("F&erramentas"));
    connect(importar_, &QPushButton::clicked, this, &frm2004VerColunas::Importar);
    connect(exportar_, &QPushButton::clicked, this, &frm2004VerColunas::Exportar);

    // Outside the tabs: frozen columns, grid lines, totals, buttons.
    auto* baixo = new QHBoxLayout;
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    baixo->addWidget(new QLabel(QStringLiteral(" Colunas Fixas"), this));
    colunas_ = new QSpinBox(this);
    colunas_->setRange(0, 99);
    baixo->addWidget(colunas_);
    auto* gl = new QGroupBox(QStringLiteral("Linhas na Grelha"), this);
    auto* lgl = new QHBoxLayout(gl);
    // The order of these captions is the index that Carregar and Aplicar translate to and from
    // LinhasGrelha; reordering them means changing both translations.
    const char* ls[] = {"Todas", "Nenhuma", "Horizontal", "Vertical"};
    for (int i = 0; i < 4; ++i) {
        optLinhas_[i] = new QRadioButton(QString::fromUtf8(ls[i]), gl);
        lgl->addWidget(optLinhas_[i]);
    }
    baixo->addWidget(gl);
    chkTotal_ = new QCheckBox(QStringLiteral("Ver Totais "), this);
    baixo->addWidget(chkTotal_);
    baixo->addStretch(1);
    aplicar_ = new QPushButton(QStringLiteral("&Aplicar"), this);
    guardar_ = new QPushButton(QStringLiteral("&Guardar"), this);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    for (QPushButton* b : {aplicar_, guardar_, cancelar_}) {
        b->setMinimumSize(100, 44);
        // With autoDefault on, a focused button takes Enter as a click before the dialog sees the
        // key. Turning it off lets Enter reach keyPressEvent and move the focus instead.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(baixo);
    lay->addLayout(botoes);
    connect(aplicar_, &QPushButton::clicked, this, [this] { Aplicar(false); });
    connect(guardar_, &QPushButton::clicked, this, [this] { Aplicar(true); });
    connect(cancelar_, &QPushButton::clicked, this, &frm2004VerColunas::Cancelar);
    resize(std::min(1000, 780), 560);
}

// Uses find because operator[] would insert a null entry for an unknown flag, which the loop in
// Carregar would then dereference.
QCheckBox* frm2004VerColunas::Opcao(int flag) const
{
    const auto it = opcoes_.find(flag);
    return it == opcoes_.end() ? nullptr : it->second;
}

// The numbers are fixed identifiers, not positions: 4 is "&Guardar", while 2 and 3 give nullptr.
QPushButton* frm2004VerColunas::Botao(int i) const
{
    switch (i) {
    case 0: return aplicar_;
    case 1: return cancelar_;
    case 4: return guardar_;
    default: return nullptr;
    }
}

// Reloading on each run discards edits left in the widgets by an earlier, cancelled run.
int frm2004VerColunas::exec()
{
    Carregar();
    return QDialog::exec();
}

// Lists the logical column indexes from left to right, hidden columns included. If the third of
// three columns was dragged to the front, the result is 2, 0, 1. It reads grid without a test, so
// callers check it first.
std::vector<int> frm2004VerColunas::porPosicao() const
{
    const QHeaderView* h = grid->horizontalHeader();
    std::vector<int> r;
    for (int v = 0; v < h->count(); ++v) r.push_back(h->logicalIndex(v));
    return r;
}

// Shows the font's name in the font itself and in its colour. The size is rounded for display
// only: 8.25 reads "8 pt." while fonte_ keeps the exact value.
void frm2004VerColunas::mostraFonte(int i)
{
    lblFonte_[i]->setFont(fonte_[i]);
    QPalette p = lblFonte_[i]->palette();
    p.setColor(QPalette::WindowText, corQt(cor_[i]));
    lblFonte_[i]->setPalette(p);
    lblFonte_[i]->setText(QStringLiteral("%1 pt. %2").arg(std::lround(fonte_[i].pointSizeF())).arg(fonte_[i].family()));
}

// Fills all the widgets from the grid and may be called repeatedly. Without a grid in either
// pointer it returns with the widgets unchanged.
void frm2004VerColunas::Carregar()
{
    if (!grid) grid = Obj;
    if (!grid) return;
    if (!Obj) Obj = grid;
    // The grid's dragged widths and positions are its columns' own from here on.
    const VistaGrelha vista = grid->Vista();
    // Stops at the shorter of the two lists, so a view with fewer columns than the grid leaves the
    // remaining columns as they are.
    for (size_t i = 0; i < grid->Colunas().size() && i < vista.Colunas.size(); ++i) {
        ColunaGrelha& c = grid->Colunas()[i];
        c.Visivel = vista.Colunas[i].Visivel;
        c.Largura = vista.Colunas[i].Largura;
        c.Posicao = vista.Colunas[i].Posicao;
    }
    const VistaGrelha& d = grid->Definicoes();
    tabs_->setCurrentIndex(0);
    // Removes the rows of an earlier load, which would otherwise be followed by a second set.
    linhas_->setRowCount(0);
    int fixasVisiveis = 0, p = 0;
    for (int logico : porPosicao()) {
        // Counted before the skip below, because ColunasFixas counts positions and a column that
        // gets no row still takes one.
        ++p;
        ColunaGrelha& c = grid->Colunas()[size_t(logico)];
        // The grid's count includes hidden columns, but the user is shown the visible ones: with
        // ColunasFixas at 3 and the second column hidden, the spin box shows 2. Aplicar converts
        // back.
        if (p <= d.ColunasFixas && c.Visivel) ++fixasVisiveis;
        // Aplicar repeats this test to keep its row counter in step; change both together.
        if (c.Largura <= 0 || c.Titulo.trimmed().isEmpty()) continue;
        // Keeps the first title as the description, so the row can still be recognised after its
        // title has been edited.
        if (c.Descricao.isEmpty()) c.Descricao = c.Titulo;
        const int r = linhas_->rowCount();
        linhas_->insertRow(r);
        auto* desc = new QTableWidgetItem(c.Descricao);
        desc->setFlags(desc->flags() & ~Qt::ItemIsEditable);
        desc->setBackground(QColor(192, 192, 192));
        desc->setData(Qt::UserRole, logico);
        linhas_->setItem(r, 0, desc);
        auto* ver = new QTableWidgetItem;
        ver->setFlags((ver->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        ver->setCheckState(c.Visivel ? Qt::Checked : Qt::Unchecked);
        linhas_->setItem(r, 1, ver);
        const QString textos[] = {c.Titulo, c.Formato, c.PrefixoGrupo};
        const int cols[] = {2, 3, 4};
        for (int k = 0; k < 3; ++k) linhas_->setItem(r, cols[k], new QTableWidgetItem(textos[k]));
        linhas_->setCellWidget(r, 5, colunasLista(colunasFuncoes, c.Funcao));
        linhas_->setItem(r, 6, new QTableWidgetItem(c.FormatoTotais));
        linhas_->setItem(r, 7, new QTableWidgetItem(c.FormatoGrupo));
        linhas_->setCellWidget(r, 8, colunasLista(colunasAlinhamentos, c.AlinhamentoTitulo));
        linhas_->setCellWidget(r, 9, colunasLista(colunasAlinhamentos, c.AlinhamentoDados));
    }
    // A shown row stands out.
    auto pinta = [this](QTableWidgetItem* it) {
        // Painting a cell emits itemChanged again. Cells outside column 1 stop here, and for
        // column 1 the repeated call sets a colour the item already has, which emits nothing more.
        if (it->column() != 1) return;
        const QColor cor = it->checkState() == Qt::Checked ? QColor(255, 255, 0) : QColor(Qt::white);
        // Starts at 1 to leave the description grey. The combo box columns have no item, hence the
        // null test.
        for (int k = 1; k < 10; ++k)
            if (QTableWidgetItem* x = linhas_->item(it->row(), k)) x->setBackground(cor);
    };
    // Drops the connection made by an earlier load; without this, each reload would add another
    // call of pinta per change.
    disconnect(linhas_, &QTableWidget::itemChanged, nullptr, nullptr);
    // The rows were filled before the connection exists, so their first colours are set directly.
    for (int r = 0; r < linhas_->rowCount(); ++r) pinta(linhas_->item(r, 1));
    connect(linhas_, &QTableWidget::itemChanged, this, pinta);
    QString sql = TextoSQL;
    if (sql.isEmpty())
        if (const auto* f = dynamic_cast<const FonteSQL*>(grid->Fonte())) sql = f->Sql();
    text1_->setPlainText(sql);
    colunas_->setValue(fixasVisiveis);
    // Turns the stored code into a button index: 0 gives "Nenhuma", 2 "Horizontal", 1 "Vertical",
    // and other values "Todas", which Aplicar stores as -1.
    const int li = d.LinhasGrelha == 0 ? 1 : d.LinhasGrelha == 2 ? 2 : d.LinhasGrelha == 1 ? 3 : 0;
    optLinhas_[li]->setChecked(true);
    chkTotal_->setChecked(d.LinhaTotais == 2);
    // The indexes cross over: titulo_[1] belongs to Cabecalho[2], because Cabecalho[1] holds the
    // option text.
    titulo_[1]->setText(d.Cabecalho[2]);
    // A leading carriage return is left out of the edit field, and Aplicar stores the field's text
    // without it.
    titulo_[0]->setText(d.Cabecalho[0].startsWith(u'\r') ? d.Cabecalho[0].mid(1) : d.Cabecalho[0]);
    opcoesTexto_ = d.Cabecalho[1];
    // The map runs in ascending flag order, so if the text has both 2 and 3 set, checking 3 last
    // clears 2 and the exclusion holds after loading too.
    for (auto& [flag, b] : opcoes_) b->setChecked(DV2004RotinasGrelha::LerOpcao(opcoesTexto_, flag));
    // Flag 1 is the orientation, set for horizontal. It has radio buttons instead of a box, so it
    // is not in opcoes_ and is handled apart here and in Aplicar.
    optOri_[DV2004RotinasGrelha::LerOpcao(opcoesTexto_, 1) ? 1 : 0]->setChecked(true);
    altRow_->setValue(d.AlturaLinhas);
    altCol_->setValue(d.AlturaTitulos);
    chkHeader_->setChecked(d.TitulosVisiveis);
    // An empty font text means the grid's current font. Aplicar writes the font out as text, so
    // after applying the setting is no longer empty.
    fonte_[0] = d.LetraTitulos.isEmpty() ? grid->horizontalHeader()->font() : QFont();
    if (!d.LetraTitulos.isEmpty()) fonte_[0].fromString(d.LetraTitulos);
    fonte_[1] = d.LetraLinhas.isEmpty() ? grid->font() : QFont();
    if (!d.LetraLinhas.isEmpty()) fonte_[1].fromString(d.LetraLinhas);
    cor_[0] = d.CorTitulos;
    cor_[1] = d.CorLinhas;
    mostraFonte(0);
    mostraFonte(1);
    // "&Guardar" is offered only if the caller set Operacao to 1 beforehand. Aplicar(false) and
    // Cancelar reset it to 0, so it must be set again before reusing the dialog.
    guardar_->setVisible(Operacao == 1);
    text1_->setVisible(!SqlOFF);
    lblSql_->setVisible(!SqlOFF);
}

// Each changed check state triggers the repaint connected in Carregar. Clearing all rows is
// allowed here; Aplicar is what refuses that state.
void frm2004VerColunas::SeleccionaTodas(bool ver)
{
    for (int r = 0; r < linhas_->rowCount(); ++r) linhas_->item(r, 1)->setCheckState(ver ? Qt::Checked : Qt::Unchecked);
}

// Makes both checks before the first write, so a refusal leaves the grid's settings alone and the
// dialog open. On success it closes with Accepted for either button, and Operacao tells them
// apart.
bool frm2004VerColunas::Aplicar(bool guardar)
{
    if (!grid) return false;
    if (!ConfirmaEdicoes(linhas_)) return false;
    bool algum = false;
    for (int r = 0; r < linhas_->rowCount(); ++r) algum = algum || linhas_->item(r, 1)->checkState() == Qt::Checked;
    if (!algum) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Tem de seleccionar, pelo menos, uma coluna."), 48, windowTitle());
        return false;
    }
    VistaGrelha& d = grid->Definicoes();
    // A cell without an item reads as empty text.
    auto texto = [this](int r, int c) { return linhas_->item(r, c) ? linhas_->item(r, c)->text() : QString(); };
    // The cast relies on Carregar having put a combo box in the cell, so this may be used for
    // columns 5, 8 and 9 only.
    auto lista = [this](int r, int c) { return static_cast<QComboBox*>(linhas_->cellWidget(r, c))->currentData().toInt(); };
    // Here r is the table row, v the visible columns so far and f the positions to freeze.
    int r = 0, v = 0, f = 0;
    for (int logico : porPosicao()) {
        ColunaGrelha& c = grid->Colunas()[size_t(logico)];
        // Tests the title before the lines below replace it, so a title the user has just emptied
        // still matches its row. Skipped columns do not advance r.
        if (c.Largura > 0 && !c.Titulo.trimmed().isEmpty() && r < linhas_->rowCount()) {
            c.Titulo = texto(r, 2);
            c.PrefixoGrupo = texto(r, 4);
            c.AlinhamentoTitulo = lista(r, 8);
            c.AlinhamentoDados = lista(r, 9);
            c.Funcao = lista(r, 5);
            c.Formato = texto(r, 3);
            c.FormatoGrupo = texto(r, 7);
            c.FormatoTotais = texto(r, 6);
            c.Visivel = linhas_->item(r, 1)->checkState() == Qt::Checked;
            ++r;
        }
        // Turns the visible count back into positions. With columns shown, hidden, shown, shown
        // and 2 in the spin box, v runs 1, 1, 2, 3 and f stops at 3. Hidden columns directly after
        // the last frozen one are counted as well. This must follow the write of Visivel, so that
        // v uses the new choice.
        if (c.Visivel) ++v;
        if (colunas_->value() >= v) ++f;
    }
    d.ColunasFixas = f;
    colunas_->setValue(f);
    // Reverse of the translation in Carregar, indexed by button.
    const int li[] = {-1, 0, 2, 1};
    for (int i = 0; i < 4; ++i)
        if (optLinhas_[i]->isChecked()) d.LinhasGrelha = li[i];
    d.LinhaTotais = chkTotal_->isChecked() ? 2 : 0;
    d.Cabecalho[2] = titulo_[1]->text();
    d.Cabecalho[0] = titulo_[0]->text();
    // Works on a copy of the grid's present option text instead of building a new one from the
    // boxes.
    QString op = d.Cabecalho[1];
    DV2004RotinasGrelha::GravaOpcao(op, 1, optOri_[1]->isChecked());
    // These flags must match those given to caixa in the constructor; a new box needs its flag
    // here too, or its state is not stored.
    for (int flag : {10, 11, 9, 18, 19, 2, 3, 4, 5, 6, 12, 13, 14, 15, 20, 21, 22, 23}) DV2004RotinasGrelha::GravaOpcao(op, flag, opcoes_[flag]->isChecked());
    d.Cabecalho[1] = op;
    d.LetraTitulos = fonte_[0].toString();
    d.LetraLinhas = fonte_[1].toString();
    d.CorTitulos = cor_[0];
    d.CorLinhas = cor_[1];
    d.AlturaLinhas = altRow_->value();
    d.AlturaTitulos = altCol_->value();
    d.TitulosVisiveis = chkHeader_->isChecked();
    // The print settings have a Cabecalho of their own, which must receive the same titles and
    // options.
    grid->Impressao().Cabecalho = d.Cabecalho;
    grid->Aplica();
    Operacao = guardar ? 1 : 0;
    done(Accepted);
    return true;
}

// "&Aplicar" leaves Operacao at 0 as well, so the Rejected result is what marks a cancel.
void frm2004VerColunas::Cancelar()
{
    Operacao = 0;
    done(Rejected);
}

// The grid writes its own layout, so edits still waiting in the dialog are not in the file. The
// dialog stays open whether or not the writing succeeds.
void frm2004VerColunas::Exportar()
{
    if (!grid) return;
    QString caminho;
    // A caller's chooser replaces the platform's; either way the path comes back through caminho,
    // and false or an empty path ends the export quietly.
    const bool escolheu = EscolheExportar ? EscolheExportar(caminho) : [&] {
        caminho = colunasSemExtensao(base::escolheCaminho(true, QStringLiteral("Exportar Configuração"), {}, QStringLiteral("Vistas (*.CFS)")));
        return !caminho.isEmpty();
    }();
    if (!escolheu) return;
    if (const platform::Resultado r = grid->GravaLayoutFicheiro(caminho + QStringLiteral(".CFS")); !r)
        DV2004RotinasBase::MostraErroDe(QStringLiteral("FALHA AO EXPORTAR CONFIGURAÇÃO"), -1, r);
}

void frm2004VerColunas::Importar()
{
    if (!grid) return;
    QString caminho;
    const bool escolheu = EscolheImportar ? EscolheImportar(caminho) : [&] {
        caminho = colunasSemExtensao(base::escolheCaminho(false, QStringLiteral("Importar Configuração"), {}, QStringLiteral("Vistas (*.CFS)")));
        return !caminho.isEmpty();
    }();
    if (!escolheu) return;
    // The file is read in full before the grid is touched, so a failed read shows its message and
    // changes nothing.
    const platform::ResultadoDe<QString> texto = LeFicheiroVista(caminho + QStringLiteral(".CFS"));
    if (!texto) {
        DV2004RotinasBase::MostraErroDe(QStringLiteral("FALHA AO IMPORTAR CONFIGURAÇÃO"), -1, texto.resultado());
        return;
    }
    cls2004ViewGrelha vista;
    // The grid and the layout text must both be in place before ConfiguraGrelha is called.
    vista.grelha = grid;
    vista.setStringLayout(*texto);
    vista.ConfiguraGrelha();
    // Closes the dialog because its widgets still show the settings from before the import, and
    // applying them would write those over the imported ones.
    done(Accepted);
}

// Returns before QDialog handles Enter, which would otherwise press a default button. Other keys
// go on to QDialog, so Escape still closes the dialog.
void frm2004VerColunas::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace widgets
