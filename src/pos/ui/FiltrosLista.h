#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QVBoxLayout;

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

// The pieces both list filter dialogs are made of.
namespace FiltrosLista {
QComboBox* lista(const QStringList& itens, QWidget* pai);
// Selects item v (none for a value outside the list).
void escolhe(QComboBox* c, int v);
// "<label> [de] A [a]" on a row of the grid.
void intervalo(QGridLayout* g, int linha, QWidget* rotulo, QLineEdit*& de, QLineEdit*& a, QWidget* pai);
QStringList ordens();
// The dialog's title row, and its bottom row ("Grava Filtro ao executar", "Executar",
// "Abandonar") whose two buttons call executar and abandonar.
void titulo(QVBoxLayout* v, const QString& texto, QWidget* pai);
QCheckBox* rodape(QVBoxLayout* v, QWidget* pai, const std::function<void()>& executar, const std::function<void()>& abandonar);
} // namespace FiltrosLista
