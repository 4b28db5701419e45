#pragma once
#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
namespace db { class Connection; }
namespace widgets {
class BtnEnh;
class GrelhaDV;
}

// General selection window: the caller gives a base query (select and from, no where or order),
// the grid's columns, the columns that can be searched with a wildcard text ("*" any text, "?"
// one character) and the column whose value is wanted; the user filters, sorts and picks one
// row. After Mostra: bSelelecionou and SaidaValor (trimmed, may be empty). The search text
// reaches SQL only as a text literal; column names come from the caller's program text.
class frm20Seltem : public QDialog {
    Q_OBJECT
public:
    explicit frm20Seltem(QWidget* parent = nullptr);

    QString ValorIN;
    QString EcranNome;
    QString PesquisaColuna;
    QString PesquisaDesign;
    QString OrdemColuna;
    QString SaidaColuna;
    QString SQLLista;
    QString ListaColunas;
    db::Connection* AdoCn = nullptr;
    QString SaidaValor;
    bool bSelelecionou = false;

    struct Coluna {
        QString nome, titulo;
        int largura = 1000; // twips
    };
    // The grid's columns of a ListaColunas text; false when the text is not a list of <...> items.
    static bool LeColunas(const QString& lista, std::vector<Coluna>& colunas);
    // The condition a search text gives on a column ("" when it searches nothing).
    static QString Condicao(const QString& coluna, const QString& texto);

    // Loads, searches and shows modally; returns at once with nothing chosen when the column
    // list cannot be read.
    void Mostra(QWidget* dono);
    void Pesquisa();
    void Escolhe();
    void Abandona();
    void OrdenaColuna(int indice);
    QString SQLActual() const { return sqlActual_; }

    QLabel* lblTitulo = nullptr;
    QLabel* lblNomePesq = nullptr;
    QComboBox* ListPesq = nullptr;
    QLineEdit* EditNome = nullptr;
    widgets::GrelhaDV* GridEX1 = nullptr;
    widgets::BtnEnh* Botao[3] = {};
    QFrame* frFundo = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QStringList colunasPesquisa_;
    std::vector<Coluna> colunas_;
    QString ordem_;
    QString sqlActual_;
};
