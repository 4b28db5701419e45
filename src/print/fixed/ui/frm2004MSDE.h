#pragma once
#include <QDialog>
#include <QString>

namespace db { class Connection; }
class QLabel;
class QPushButton;
class QTimer;

// Asks the engine of a connection what it is while a fixed window asks the user to wait, then
// hides itself with the answer in bOk: true for a desktop engine (SQLite, or a server whose
// edition names the desktop engine or an Express edition), false for a full server, a server
// that gives no answer and the OK button. The opener sets AdoCn, calls exec(), reads bOk.
class frm2004MSDE : public QDialog {
    Q_OBJECT
public:
    explicit frm2004MSDE(QWidget* parent = nullptr);

    db::Connection* AdoCn = nullptr;
    bool bOk = false;
    // The engine's name and version as it answered ("SQLite 3.45.1", "PostgreSQL 16.2"); empty
    // before the check or when the engine could not be asked.
    QString Motor;

    // Whether an edition name is the desktop engine or an Express edition (case and leading
    // blanks aside).
    static bool EdicaoLigeira(const QString& edicao);
    // The engine's own name and version: SQLite's library version, PostgreSQL's server version.
    // Throws db::DbError when the engine cannot be asked.
    static QString NomeMotor(db::Connection& cn);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* OKButton = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Timer1_Timer();
    bool IdentificarEdicaoSQL();
};
