// The names a screen reader says, on the GTK desktop: the accessible object of each widget the
// control is made of (the one that takes the focus may sit inside a scrolled window). GTK's own
// functions are found in the process, which the toolkit links, so no GTK headers are needed.
#include <algorithm>

#include <glib-object.h>
#include <gmodule.h>
#include <wx/checkbox.h>
#include <wx/window.h>

#include "ui/screen_reader.h"
#include "ui/wxtext.h"

namespace ui {
namespace {

GModule* this_process() {
    static GModule* process = g_module_open(nullptr, G_MODULE_BIND_LAZY);  // kept for the run
    return process;
}

template <typename Fn>
Fn gtk_function(const char* name) {
    gpointer fn = nullptr;
    return this_process() && g_module_symbol(this_process(), name, &fn) ? reinterpret_cast<Fn>(fn) : nullptr;
}

void name_widget(void* widget, const std::string& name) {
    static const auto accessible_of = gtk_function<void* (*)(void*)>("gtk_widget_get_accessible");
    static const auto set_name = gtk_function<void (*)(void*, const char*)>("atk_object_set_name");
    if (!widget || !accessible_of || !set_name) return;
    if (void* accessible = accessible_of(widget)) set_name(accessible, name.c_str());
}

// The label widget inside a check box, or nothing.
void* label_of(wxCheckBox& box) {
    static const auto child_of = gtk_function<void* (*)(void*)>("gtk_bin_get_child");
    static const auto label_type = gtk_function<GType (*)()>("gtk_label_get_type");
    void* child = child_of ? child_of(box.GetHandle()) : nullptr;
    if (!child || !label_type) return nullptr;
    return g_type_check_instance_is_a(static_cast<GTypeInstance*>(child), label_type()) ? child : nullptr;
}

}  // namespace

void set_accessible_name(wxWindow& window, const std::string& name) {
    void* outer = window.GetHandle();
    void* focusable = window.GetConnectWidget();
    name_widget(outer, name);
    if (focusable != outer) name_widget(focusable, name);
}

void set_wrapped_label(wxCheckBox& box, const std::string& text, int width) {
    // The label carries no line break: GTK wraps it, and its name is the text in one piece.
    box.SetLabel(to_wx(text));
    static const auto set_wrap = gtk_function<void (*)(void*, gboolean)>("gtk_label_set_line_wrap");
    static const auto set_size = gtk_function<void (*)(void*, int, int)>("gtk_widget_set_size_request");
    static const auto set_chars = gtk_function<void (*)(void*, int)>("gtk_label_set_max_width_chars");
    void* label = label_of(box);
    if (!label || !set_wrap || !set_size || !set_chars) return;
    set_wrap(label, TRUE);  // at word ends, the label's default
    // The natural width of a wrapping label is still its whole text on one line: bound it.
    set_chars(label, std::max(1, width / std::max(1, box.GetCharWidth())));
    set_size(label, width, -1);
    box.InvalidateBestSize();
}

}  // namespace ui
