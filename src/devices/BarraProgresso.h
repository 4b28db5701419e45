#pragma once

namespace devices {

// The progress bar a device read advances while it waits, as the screen that shows it lends
// it. Implementations ignore values outside Min..Max.
class BarraProgresso {
public:
    virtual ~BarraProgresso() = default;
    virtual void setMin(int v) = 0;
    virtual void setMax(int v) = 0;
    virtual int Value() const = 0;
    virtual void setValue(int v) = 0;
    virtual void setVisible(bool v) = 0;
};

} // namespace devices
