// Growable array of owned object pointers with a built-in cursor.
#ifndef NBL_OBJLIST_H
#define NBL_OBJLIST_H

class NBL_OBJECT {};

// Item type held by NBL_OBJ_LIST. The destructor is virtual so that a list
// releasing its items destroys each one as the type it was created with.
class NBL_COLLECTABLE_OBJECT {
public:
    NBL_COLLECTABLE_OBJECT() {}
    virtual ~NBL_COLLECTABLE_OBJECT() {}
    NBL_COLLECTABLE_OBJECT(const NBL_COLLECTABLE_OBJECT &) {}
    NBL_COLLECTABLE_OBJECT &operator=(const NBL_COLLECTABLE_OBJECT &) { return *this; }
};

class NBL_OBJ_LIST : public NBL_OBJECT {
public:
    explicit NBL_OBJ_LIST(int initial_size = 64);
    // A copy refers to the same slot array as its source; only the list that
    // allocated the array releases it.
    NBL_OBJ_LIST(const NBL_OBJ_LIST &other);
    NBL_OBJ_LIST &operator=(const NBL_OBJ_LIST &other);
    virtual ~NBL_OBJ_LIST();

    virtual void add(NBL_COLLECTABLE_OBJECT *object);
    virtual void set_at(NBL_COLLECTABLE_OBJECT *object, int index);
    virtual NBL_COLLECTABLE_OBJECT *operator[](int index) const;
    virtual void reset_list_iterator();
    virtual bool move_to_next_item();
    virtual NBL_COLLECTABLE_OBJECT *get_cur_item();

    void set_growth_size(int n) { m_growth_size = n; }
    int get_count() const { return m_count; }
    int get_capacity() const { return m_capacity; }

private:
    void release();

    NBL_COLLECTABLE_OBJECT **m_items;
    int m_current;
    int m_capacity;
    int m_count;
    int m_growth_size;
    bool m_owns_items;  // false in copies: the source releases the slots
};

#endif
