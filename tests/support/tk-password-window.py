#!/usr/bin/env python3
# A Tk window with one password entry (Entry(show='*')), the kind of field that tells no
# accessibility tree what it is. Prints "ready" once shown and "focus" each time the entry
# gets the keyboard focus, so a test types only once its keys reach the entry.
import tkinter

root = tkinter.Tk()
root.title("Senha Tk")
root.geometry("320x80+560+480")
entry = tkinter.Entry(root, show="*", width=30)
entry.pack(padx=20, pady=20)
entry.bind("<FocusIn>", lambda _event: print("focus", flush=True))
root.after(100, lambda: print("ready", flush=True))
root.mainloop()
