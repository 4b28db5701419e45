#include "widgets/frm2004Chaves.h"

#include "widgets/GrelhaDV.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace widgets {

namespace {
const QString chavesNenhum = QStringLiteral("(Nenhum)");
}

frm2004Chaves::frm2004Chaves(Modo modo, QWidget* parent) : QDialog(parent), modo_(modo)
{
    const bool ordenar = modo == Modo::Ordenar;
    setWindowTitle(ordenar ? QStringLiteral("Ordenar Colunas") : QStringLiteral("Definir Grupos"));
    auto* lay = new QVBoxLayout(this);
    auto* titulo = new QLabel(ordenar ? QStringLiteral("Ordenação de Colunas na Grelha") : QStringLiteral("Definir Grupos na Lista de Dados"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    lay->addWidget(titulo);
    auto* moldura = new QGroupBox(this);
    auto* g = new QGridLayout(moldura);
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(i == 0 ? (ordenar ? QStringLiteral("Ordenar por") : QStringLiteral("Agrupar por")) : QStringLiteral("Depois por"), moldura), i, 0);
        campos_[i] = new QComboBox(moldura);
        campos_[i]->setMinimumSize(240, 40);
        campos_[i]->installEventFilter(this);
        g->addWidget(campos_[i], i, 1);
        auto* grupo = new QButtonGroup(moldura);
        sentidos_[2 * i] = new QRadioButton(QStringLiteral("Ascendente"), moldura);
        sentidos_[2 * i + 1] = new QRadioButton(QStringLiteral("Descendente"), moldura);
        for (int k : {2 * i, 2 * i + 1}) {
            grupo->addButton(sentidos_[k]);
            sentidos_[k]->setMinimumHeight(40);
            sentidos_[k]->installEventFilter(this);
        }
        g->addWidget(sentidos_[2 * i], i, 2);
        g->addWidget(sentidos_[2 * i + 1], i, 3);
    }
    lay->addWidget(moldura);
    auto* lb = new QHBoxLayout;
    lb->addStretch(1);
    const char* textos[] = {"&Aplicar", "Cancelar", "Limpar"};
    for (int i = 0; i < 3; ++i) {
        botoes_[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        botoes_[i]->setMinimumSize(110, 48);
        botoes_[i]->setAutoDefault(false);
    }
    for (int i : {2, 0, 1}) lb->addWidget(botoes_[i]);
    lay->addLayout(lb);
    connect(botoes_[0], &QPushButton::clicked, this, &frm2004Chaves::Aplicar);
    connect(botoes_[1], &QPushButton::clicked, this, [this] {
        ok = false;
        done(Rejected);
    });
    connect(botoes_[2], &QPushButton::clicked, this, &frm2004Chaves::Limpar);
}

QList<ChaveVista>& frm2004Chaves::chaves()
{
    return modo_ == Modo::Ordenar ? grid->Definicoes().ChavesOrdenacao : grid->Definicoes().ChavesGrupo;
}

int frm2004Chaves::exec()
{
    Carregar();
    return QDialog::exec();
}

void frm2004Chaves::Carregar()
{
    for (QComboBox* c : campos_) {
        c->clear();
        c->addItem(chavesNenhum);
    }
    if (!grid) return;
    // Display order: by position, equal positions keeping the column list's order.
    const VistaGrelha v = grid->Vista();
    std::vector<const ColunaVista*> ordem;
    for (const ColunaVista& c : v.Colunas) ordem.push_back(&c);
    std::stable_sort(ordem.begin(), ordem.end(), [](const ColunaVista* a, const ColunaVista* b) { return a->Posicao < b->Posicao; });
    for (const ColunaVista* c : ordem) {
        const bool oferece = modo_ == Modo::Ordenar ? c->Visivel : (c->Largura > 0 && !c->Titulo.trimmed().isEmpty());
        if (oferece)
            for (QComboBox* cb : campos_) cb->addItem(c->Titulo, c->Indice);
    }
    for (int i = 0; i < 4; ++i) {
        campos_[i]->setCurrentIndex(0);
        sentidos_[2 * i]->setChecked(true);
    }
    const QList<ChaveVista>& k = chaves();
    for (int i = 0; i < 4 && i < k.size(); ++i) {
        (k[i].Sentido == 1 ? sentidos_[2 * i] : sentidos_[2 * i + 1])->setChecked(true);
        const int idx = campos_[i]->findData(k[i].IndiceColuna);
        if (idx > 0) campos_[i]->setCurrentIndex(idx);
    }
}

void frm2004Chaves::Aplicar()
{
    if (grid) {
        QList<ChaveVista>& k = chaves();
        k.clear();
        for (int i = 0; i < 4; ++i) {
            if (campos_[i]->currentIndex() <= 0) continue;
            const QString titulo = campos_[i]->currentText();
            for (const ColunaGrelha& c : grid->Colunas())
                if (c.Titulo == titulo) {
                    k.append({c.Indice, sentidos_[2 * i]->isChecked() ? 1 : -1});
                    break;
                }
        }
        grid->Aplica();
    }
    ok = true;
    done(Accepted);
}

void frm2004Chaves::Limpar()
{
    for (QComboBox* c : campos_) c->setCurrentIndex(0);
}

bool frm2004Chaves::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild(); // Enter moves on as Tab does
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace widgets
