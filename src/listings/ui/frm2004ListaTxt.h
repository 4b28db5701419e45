#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Visualizador para Texto": a text file shown for reading and copying, and the import of
// the SQL lines ("#SL:") of a text listing file into the box without their tag. Nothing is
// ever written back, neither to the file nor to the caller.
class frm2004ListaTxt : public QDialog {
    Q_OBJECT
public:
    explicit frm2004ListaTxt(QWidget* parent = nullptr);

    QString NomeFile;
    // Loads NomeFile into the box ("Falha a editar texto." when it cannot be read).
    void Carrega();
    // Asks for a text file and shows its SQL lines; nothing changes when the choice is cancelled.
    void ImportarSQL();
    // The SQL lines of a text listing file's bytes, tag removed, each ended by CR LF.
    static QString LinhasSQL(const QByteArray& bytes);

    QPlainTextEdit* Editor = nullptr;
    QPushButton* btImportar = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool carregado_ = false;
};
