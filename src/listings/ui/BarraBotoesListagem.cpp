/*
 * Builds a vertical bar of button groups in which opening one group hides the bodies of the
 * others. Groups and buttons are found by text key through grupos_ and itens_, while ordem_ and
 * each group's chaves keep the order of insertion. A group has to exist before its items are
 * added, and a removal must update these containers as well as delete the widgets. A button's
 * click leaves the bar as ItemClick with its key.
 */
#include "listings/ui/BarraBotoesListagem.h"

#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

BarraBotoesListagem::BarraBotoesListagem(QWidget* parent) : QWidget(parent)
{
    v_ = new QVBoxLayout(this);
    v_->setContentsMargins(2, 2, 2, 2);
    v_->setSpacing(2);
    v_->addStretch(1);
}

void BarraBotoesListagem::AdicionaGrupo(const QString& chave, const QString& legenda, const QString& dica)
{
    Grupo g;
    g.cabecalho = new QToolButton(this);
    g.cabecalho->setObjectName(QStringLiteral("grupo_") + chave);
    g.cabecalho->setText(legenda);
    g.cabecalho->setToolTip(dica);
    g.cabecalho->setToolButtonStyle(Qt::ToolButtonTextOnly);
    g.cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g.cabecalho->setMinimumHeight(30);
    g.corpo = new QWidget(this);
    g.itens = new QVBoxLayout(g.corpo);
    g.itens->setContentsMargins(0, 0, 0, 0);
    g.itens->setSpacing(2);
    // The stretch stays last: with no groups count() is 1 and the header goes in at 0, the body at
    // 1; the next group starts at 2.
    const int n = v_->count() - 1; // before the stretch
    v_->insertWidget(n, g.cabecalho);
    v_->insertWidget(n + 1, g.corpo);
    connect(g.cabecalho, &QToolButton::clicked, this, [this, chave] { setGrupoActual(chave); });
    grupos_[chave] = g;
    ordem_.push_back(chave);
    // The first group opens itself, which works only once it is stored, as setGrupoActual ignores
    // unknown keys.
    if (actual_.isEmpty()) setGrupoActual(chave);
    else g.corpo->hide();
}

QToolButton* BarraBotoesListagem::AdicionaItem(const QString& grupo, const QString& chave, const QString& legenda, const QString& dica,
                                              const QString& icone)
{
    auto g = grupos_.find(grupo);
    if (g == grupos_.end()) return nullptr;
    auto* b = new QToolButton(g->second.corpo);
    b->setObjectName(chave);
    b->setText(legenda);
    b->setToolTip(dica);
    // Kept on the button so that setIcone can match by icon name; several buttons may share one.
    b->setProperty("icone", icone.isEmpty() ? chave : icone);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(44);
    b->setFocusPolicy(Qt::NoFocus);
    g->second.itens->addWidget(b);
    g->second.chaves.push_back(chave);
    itens_[chave] = b;
    connect(b, &QToolButton::clicked, this, [this, chave] { emit ItemClick(chave); });
    return b;
}

QToolButton* BarraBotoesListagem::Item(const QString& chave) const
{
    auto i = itens_.find(chave);
    return i == itens_.end() ? nullptr : i->second;
}

void BarraBotoesListagem::RemoveItem(const QString& chave)
{
    auto i = itens_.find(chave);
    if (i == itens_.end()) return;
    // Itens and RemoveGrupo read these lists, so the key must leave them too.
    for (auto& [k, g] : grupos_) std::erase(g.chaves, chave);
    delete i->second;
    itens_.erase(i);
}

void BarraBotoesListagem::RemoveGrupo(const QString& chave)
{
    auto g = grupos_.find(chave);
    if (g == grupos_.end()) return;
    // The buttons are children of corpo and die with it; entries left here would make Item return
    // dangling pointers.
    for (const QString& k : g->second.chaves) itens_.erase(k);
    delete g->second.cabecalho;
    delete g->second.corpo;
    grupos_.erase(g);
    std::erase(ordem_, chave);
    if (actual_ == chave) {
        actual_.clear();
        if (!ordem_.empty()) setGrupoActual(ordem_.front());
    }
}

void BarraBotoesListagem::setGrupoActual(const QString& chave)
{
    if (!grupos_.count(chave)) return;
    actual_ = chave;
    for (auto& [k, g] : grupos_) g.corpo->setVisible(k == chave);
}

QStringList BarraBotoesListagem::Itens() const
{
    QStringList r;
    // Goes by ordem_, so groups come in the order they were added.
    for (const QString& g : ordem_)
        for (const QString& k : grupos_.at(g).chaves) r << k;
    return r;
}

void BarraBotoesListagem::setIcone(const QString& chave, const QIcon& icone)
{
    for (auto& [k, b] : itens_)
        if (b->property("icone").toString() == chave) b->setIcon(icone);
}
