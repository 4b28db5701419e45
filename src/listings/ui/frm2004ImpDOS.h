#pragma once
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/text/cls2004ListaDOS.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;
namespace db {
class Connection;
}

// The run screen of a text listing that is not printed directly: the listing's number, version,
// date and title, one input per distinct filter marker of its SQL (date, text, number or list,
// prefilled with the marker's default), the issue date and the connection time, and "Imprimir",
// which builds the final SQL from the inputs (every value as a literal: dates 'yyyy-MM-dd', texts
// through SQLTexto, numbers as the program writes them) and prints through a runner of its own.
// The screen stays open after a print, with its inputs as they were. A long run shows its
// progress and can be cancelled.
class frm2004ImpDOS : public QDialog {
    Q_OBJECT
public:
    explicit frm2004ImpDOS(QWidget* parent = nullptr);

    // Set before Configurar: the listing's name and the opener's parameters.
    QString NomeFile;
    Cls2004ListaParSql Parametros;
    // The folder of the listing and its printer (default: the program folder).
    QString Pasta;
    // The print's connection; none: a connection of its own on the program's main string.
    db::Connection* Ligacao = nullptr;

    void Configurar();
    QString MontarSQLFinal();
    bool Imprimir();
    void Anterior(); // Botao(3)
    void Seguinte(); // Botao(4)
    // The items of a list marker: "text;number;text;number..."; "ERRO" (0) when unreadable.
    static std::vector<std::pair<QString, int>> CarregarLista(const QString& texto);

    struct Marcador {
        QString tipo, campo, operador, etiqueta, valor;
        int inicio = 0, fim = 0;
    };
    struct ParametroEcra {
        QString tipo, etiqueta, valor;
        QLabel* legenda = nullptr;
        QWidget* entrada = nullptr; // QDateEdit, QLineEdit or QComboBox; none for other types
    };
    const std::vector<Marcador>& Marcadores() const { return marcadores_; }
    std::vector<ParametroEcra>& Ecra() { return parametros_; }
    cls2004ListaDOS& Lista() { return myLista; }
    // How the listing's file loaded in Configurar: done, or why it is not usable.
    const platform::Resultado& Carregada() const { return carregada_; }

    QLabel *LisNum = nullptr, *LisVer = nullptr, *LisData = nullptr, *lblTitulo = nullptr, *lblMsg = nullptr;
    QWidget* frFiltro = nullptr;
    QDateEdit* DtEmi = nullptr;
    QSpinBox* TmpCn = nullptr;
    QProgressBar* barra = nullptr;
    QPushButton* Botao[9] = {};
    QPushButton* btCancelar = nullptr;
    QString SQLFinal; // the last final SQL built

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int indiceParametro(const QString& tipo, const QString& etiqueta) const;
    QList<QWidget*> lugares() const;

    cls2004ListaFazSQL myClsSQL;
    cls2004ListaDOS myLista;
    platform::Resultado carregada_;
    std::vector<Marcador> marcadores_;
    std::vector<ParametroEcra> parametros_;
    QString sql_;
    QGridLayout* grelha_ = nullptr;
    bool cancelar_ = false;
};

namespace frm2004ImpDOSJanela {
// Makes the till screens open this screen for listings that are not printed directly.
void Liga(QWidget* dono = nullptr);
}
