package android.app;

import android.content.Context;
import android.content.DialogInterface;

public class AlertDialog implements DialogInterface {
    public static class Builder {
        public Builder(Context context) { throw new RuntimeException("stand-in"); }
        public Builder setTitle(CharSequence title) { throw new RuntimeException("stand-in"); }
        public Builder setMessage(CharSequence message) { throw new RuntimeException("stand-in"); }
        public Builder setCancelable(boolean cancelable) { throw new RuntimeException("stand-in"); }
        public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener listener) { throw new RuntimeException("stand-in"); }
        public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener listener) { throw new RuntimeException("stand-in"); }
        public AlertDialog show() { throw new RuntimeException("stand-in"); }
    }
}
