#include "pos/ui/FiltrosLista.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace FiltrosLista {

QComboBox* lista(const QStringList& itens, QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->addItems(itens);
    return c;
}

void escolhe(QComboBox* c, int v) { c->setCurrentIndex(v >= 0 && v < c->count() ? v : -1); }

void intervalo(QGridLayout* g, int linha, QWidget* rotulo, QLineEdit*& de, QLineEdit*& a, QWidget* pai)
{
    de = new QLineEdit(pai);
    a = new QLineEdit(pai);
    g->addWidget(rotulo, linha, 0);
    g->addWidget(de, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("A"), pai), linha, 2);
    g->addWidget(a, linha, 3);
}

QStringList ordens() { return {QStringLiteral("Crescente"), QStringLiteral("Decrescente")}; }

void titulo(QVBoxLayout* v, const QString& texto, QWidget* pai)
{
    pai->setWindowTitle(texto);
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(12);
    l->setFont(f);
    v->addWidget(l);
}

QCheckBox* rodape(QVBoxLayout* v, QWidget* pai, const std::function<void()>& executar, const std::function<void()>& abandonar)
{
    auto* fundo = new QHBoxLayout;
    auto* grava = new QCheckBox(QStringLiteral("Grava Filtro ao executar"), pai);
    grava->setChecked(true);
    auto* e = new QPushButton(QStringLiteral("Executar"), pai);
    auto* a = new QPushButton(QStringLiteral("Abandonar"), pai);
    fundo->addWidget(grava);
    fundo->addStretch();
    fundo->addWidget(e);
    fundo->addWidget(a);
    v->addLayout(fundo);
    QObject::connect(e, &QPushButton::clicked, pai, executar);
    QObject::connect(a, &QPushButton::clicked, pai, abandonar);
    return grava;
}

} // namespace FiltrosLista
