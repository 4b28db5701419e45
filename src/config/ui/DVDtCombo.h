#pragma once
#include <QComboBox>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

// A list of database records picked by code: given a table, its id, code and description
// columns and a condition, Carregar reads the rows on the connection and shows "code - desc".
// The operator may also type a code. Codigo() is the code of the chosen row, or the typed
// text when it matches none; Existe() says whether the current entry matches a row, and IdSel()
// is that row's id (0 when none). setCodigo chooses the row of a code, or shows the code as
// typed text when no row has it, so a stored code is never lost by showing it.
class DVDtCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DVDtCombo(QWidget* parent = nullptr);

    QString Tabela, CampoID, CampoCodigo, CampoDesc, Condicao;
    // Reads the rows (ordered by code). False with ErroTexto when the query failed; the
    // list is then empty.
    bool Carregar(db::Connection& cn);
    QString ErroTexto;

    QString Codigo() const;
    bool Existe() const;
    QString IdSel() const;
    void setCodigo(const QString& codigo);
    // Chooses the row whose id is id (none: an empty entry).
    void setIdSel(const QString& id);
    int Linhas() const { return int(linhas_.size()); }
    void showPopup() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Linha {
        QString id, codigo, desc;
    };
    int linhaActual() const;
    QVector<Linha> linhas_;
};
